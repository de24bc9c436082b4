#pragma once

#include <functional>
#include <memory>
#include <string>

class Form1;

// Runs the program: creates the main window when the application starts and
// returns the exit status once the program has ended. A folder for the
// pages' data that could not be used is told to the user once, at start.
int run_program(const std::function<std::unique_ptr<Form1>()>& create_main_window,
                const std::string& unusable_data_folder = {});
