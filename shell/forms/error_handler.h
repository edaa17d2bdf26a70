#pragma once

#include <exception>

class QWidget;

// What the application's error handler does with an error nobody else handles: the error's own
// text in an error box with the application's title.
void ShowApplicationError(const std::exception &error, QWidget *parent = nullptr);
