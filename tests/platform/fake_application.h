// A minimal application for tests of the form and its controls, which records what it is asked to do.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/application.h"
#include "platform/form.h"

namespace velmor::platform::testing {

class FakeApplication : public Application {
public:
    void Run(Form& /*form*/) override {}
    std::uint64_t NowMs() const override { return 0; }
    void Present(const Form& /*form*/) override { ++Presents; }
    void ShowError(const std::string& text) override { Errors.push_back(text); }
    std::unique_ptr<MediaPlayer> CreateMediaPlayer() override { return nullptr; }
    double PresentTimeMs(const Form& /*form*/) override { return 0.0; }

    int Presents = 0;
    std::vector<std::string> Errors;
};

}  // namespace velmor::platform::testing
