#pragma once

#include <gtest/gtest.h>

#include <memory>

#include "app/form1.h"
#include "tests/fake_browser.h"
#include "tests/gtk_test_support.h"

// The main window on the screen with test doubles for its engine, laid out
// before each test, and taken off the screen with its last events handled
// after it.
class FormOnFakesTest : public testing::Test {
 protected:
  void SetUp() override {
    form = std::make_unique<Form1>(fakes.factory());
    form->present();
    run_main_loop_until([&] { return form->client().get_width() > 0; });
  }
  void TearDown() override {
    form.reset();
    drain_events();
  }

  FakeBrowser& browser(int pane) { return *fakes.made.at(pane - 1); }

  FakeBrowsers fakes;
  std::unique_ptr<Form1> form;
};

// The same, with a question a pane asks kept on its page until the test ends.
class QuestionOnFakesTest : public FormOnFakesTest {
 protected:
  void TearDown() override {
    message.reset();
    login.reset();
    FormOnFakesTest::TearDown();
  }

  std::unique_ptr<engine::PageMessage> message;
  std::unique_ptr<engine::LoginRequest> login;
};
