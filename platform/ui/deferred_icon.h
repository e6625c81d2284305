#pragma once

#include <QIcon>

#include <functional>

// An icon made only when it is first drawn, measured or asked for a picture: for icons that
// cost time to make and may never be shown. `make` is called at most once per copy.
QIcon deferredIcon(std::function<QIcon()> make);
