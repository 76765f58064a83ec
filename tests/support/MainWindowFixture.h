#pragma once

#include <memory>

class MainWindow;

// Starts the main window as a program start does, on the database used last: the open one,
// which is closed and remembered first. Fails the running test when the window does not start.
void startMainWindow(std::unique_ptr<MainWindow>& window);
