// The event tests' form, started on the headless backend with the keyboard focus on the window and
// an empty log.
#pragma once

#include <gtest/gtest.h>

#include "platform/headless/headless_application.h"
#include "tests/platform/log_form.h"

namespace velmor::platform::testing {

class StartedFormTest : public ::testing::Test {
protected:
    void SetUp() override {
        app.Run(form);
        form.SetFocus(nullptr);
        form.Log.clear();
    }

    HeadlessApplication app;
    LogForm form{app};
};

}  // namespace velmor::platform::testing
