// SPDX-License-Identifier: MIT
// Copyright (c) 2026 The Quorvash developers
#pragma once

#include <QMargins>
#include <QPoint>
#include <QRect>
#include <optional>

class QWidget;

namespace quorvash::platform {

// The frame the window manager will draw round `window`, a top-level widget about to be
// mapped (call from its showEvent): asked for with _NET_REQUEST_FRAME_EXTENTS and read from
// the _NET_FRAME_EXTENTS the manager answers with, so that a window can be placed by its outer
// frame from the start instead of being moved once the frame is known. None on a platform
// other than X11, without a window manager that offers the request, or when it does not
// answer within a quarter of a second.
std::optional<QMargins> FrameExtentsBeforeMapping(QWidget& window);

// Asks the window manager, through the Motif hints (_MOTIF_WM_HINTS) that managers read, for a
// border and a title bar with no buttons, and for moving as the only function: a fixed
// dialog's caption. For its title-only flags Qt states the functions alone, which managers take
// as "the usual decorations", buttons and all. Call on an unmapped top-level widget (from its
// showEvent); nothing happens off X11.
void AskForCaptionWithoutButtons(QWidget& window);

// Places an unmapped top-level widget so that, framed by `frame`, its outer top-left corner
// is at `outerTopLeft`: the client area goes to the corner plus the frame's left and top, where
// the window manager leaves it (Qt asks for static gravity).
void PlaceByFrame(QWidget& window, const QMargins& frame, QPoint outerTopLeft);

// The outer top-left corner that centres `outer` (the client size grown by its frame) in
// `area`, rounding towards the area's top-left.
QPoint CentredIn(const QRect& area, const QSize& outer);

} // namespace quorvash::platform
