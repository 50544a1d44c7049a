#pragma once
// What the console asks of the application, the camera manager and the 2D GUI: the
// application's paused flag, the current camera's lock (answered by the camera manager unless a
// host says otherwise), the message font and the safe area that size the text lines, and the
// drawing of one line. The owner of those installs an implementation with Set; without one no
// console opens. The game's host is AGameConsoleHost.

#include "engine/Core/TTypes.h"

namespace Varen {
class T2GUIElement;
}

class AConsoleHost
{
public:
	virtual TBOOL IsApplicationPaused() = 0;
	virtual void SetApplicationPaused(TBOOL a_bPaused) = 0;

	// The camera manager's current camera; without one it is not locked and nothing is set.
	virtual TBOOL HasCurrentCamera();
	virtual TBOOL IsCameraLocked();
	virtual void SetCameraLocked(TBOOL a_bLocked);

	// The message font (AFontManager font 0) exists.
	virtual TBOOL HasMessageFont() = 0;
	// GUI units: the safe area's height and the message font's line height (its two vertical
	// metrics summed).
	virtual TFLOAT GetSafeAreaHeight() = 0;
	virtual TFLOAT GetLineHeight() = 0;
	// Draws one line, left aligned and word-wrapped in the layout text box, colour 0xFFFFFF00.
	// a_iRow 0 is the prompt; row k lies k box heights above it.
	virtual void DrawLine(const TWCHAR* a_wszText, TINT a_iRow) = 0;
	// The console's panel is going: whatever the host put under it leaves it.
	virtual void ReleasePanel(Varen::T2GUIElement& /*a_rPanel*/) {}

	static AConsoleHost* Get() { return ms_pHost; }
	static void Set(AConsoleHost* a_pHost) { ms_pHost = a_pHost; }

protected:
	~AConsoleHost() = default;

private:
	static inline AConsoleHost* ms_pHost = TNULL;
};
