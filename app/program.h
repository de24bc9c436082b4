#pragma once

#include <functional>
#include <memory>

class Form1;

// Runs the program: creates the main window when the application starts and
// returns the exit status once the program has ended.
int run_program(const std::function<std::unique_ptr<Form1>()>& create_main_window);
