// The page's hint worker's own WebAssembly module: the solver, answering the game's questions in
// bytes (solver/hint_wire.h). It runs in a Web Worker, so its searches never hold up the page;
// velmor_hint_worker.js around it takes the questions and posts the answers.
#include <emscripten.h>

#include <string>
#include <string_view>

#include "solver/hint_service.h"

namespace {

// One service for the worker's whole life, so that questions on the same level share its tables.
velmor::solver::HintService& Service() {
    static velmor::solver::HintService service;
    return service;
}

}  // namespace

// The answer to the question of `size` bytes at `question`, as a C string that stays valid until
// the next call.
extern "C" EMSCRIPTEN_KEEPALIVE const char* velmor_hint_answer(const char* question, int size) {
    static std::string answer;
    answer = Service().Answer(std::string_view(question, static_cast<std::size_t>(size)));
    return answer.c_str();
}
