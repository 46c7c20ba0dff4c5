// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QIcon>
#include <QString>

namespace quorvash::ui {

// An icon drawn from the square SVG picture at `path` (a resource) when it is first painted, at
// the size asked for; the other modes (greyed, active, selected) are made from it by the
// application's style, as for any icon. QIcon(path) parses the file once to check it and again
// to draw it, and loads the icon plugin, all while the window is built; here the file is read
// once per size drawn, through the SVG image plugin, on the first paint. Sizes are left to the
// one asking (a window icon gets the platform's usual ones).
QIcon SvgIcon(const QString& path);

} // namespace quorvash::ui
