// The solver's hint as the strip shows it, whichever source it came from.
#include "app/hint_source.h"

namespace velmor::app {

// Moves and First are copied whatever the status, so a reader must check What before using them,
// as ShowHintMove does. A status without a case here would leave What at the view's default.
draw::HintView ViewOfHint(const solver::Hint& hint) {
    draw::HintView view;
    switch (hint.Status) {
        case solver::HintStatus::Proven: view.What = draw::HintView::Kind::Proven; break;
        case solver::HintStatus::NotProven: view.What = draw::HintView::Kind::NotProven; break;
        case solver::HintStatus::NoWay: view.What = draw::HintView::Kind::NoWay; break;
        case solver::HintStatus::NotThisLevel: view.What = draw::HintView::Kind::NotThisLevel; break;
    }
    view.Moves = hint.Moves;
    view.First = hint.First;
    return view;
}

// An answer wins over a failure: Failure is read only when Answer is empty, and no case of
// ViewOfHint gives Unavailable.
draw::HintView ViewOfReply(const solver::HintReply& reply) {
    if (reply.Answer) {
        return ViewOfHint(*reply.Answer);
    }
    draw::HintView view;
    view.What = draw::HintView::Kind::Unavailable;
    view.Problem = reply.Failure;
    return view;
}

}  // namespace velmor::app
