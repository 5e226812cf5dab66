// When the pictures of an animation reach the screen: at even intervals, although the drawing work
// between them differs.
#pragma once

#include <deque>

namespace velmor::platform {

// An animation made of pauses of drawing work hands over its pictures unevenly: a moving thing's
// old place is painted over in a pause of its own, so some pictures come one pause after the last
// and others two. The pacer spreads them out: each picture is due one interval after the one
// before, the interval being the run's pauses over its pictures, each pause as long as the pauses
// of the last round (`pauses` of them, as many as a round of pictures takes) took, so that one
// pause that a busy machine stretched is forgotten a round later. The first picture waits one pause, as long as a picture ever comes late
// against the even pace, so that the later ones never find their time already past. Times are in
// milliseconds on any steady clock.
class FramePacer {
public:
    // A run begins in which `pictures` pictures are made over every `pauses` pauses.
    void Begin(int pictures, int pauses);
    void End();
    bool Running() const { return running_; }

    // A pause began at `now`.
    void PauseBegins(double now);
    // When a picture that is ready at `now` is due on screen: never before now.
    double Due(double now) const;
    // The picture was shown at `now`; the next one is due an interval later.
    void Shown(double now);

    // How long one pause has taken so far, as far as the run tells at `now`: 0 before any.
    double PauseMs(double now) const;

private:
    bool running_ = false;
    int pictures_ = 1;
    int pauses_ = 1;
    int pausesBegun_ = 0;
    double firstPause_ = 0.0;
    // When the pauses of the last round began, oldest first.
    std::deque<double> recent_;
    bool shownAny_ = false;
    double lastShown_ = 0.0;
};

}  // namespace velmor::platform
