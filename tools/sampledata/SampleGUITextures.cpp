#include "tools/sampledata/SampleGUITextures.h"

#include <algorithm>
#include <cmath>

namespace SampleData {

namespace {

constexpr float GUI_TEXTURE_TWO_PI = 6.28318531f;
constexpr int LOAD_ICON_DROPS = 8;
constexpr float LOAD_ICON_RING_RADIUS = 22.0f;
constexpr float LOAD_ICON_DROP_RADIUS = 7.0f;
// The paint's colour, 0xBBGGRR (the cursor trail's first paint colour).
constexpr uint32_t LOAD_ICON_PAINT = 0x07D5F1u;

// How much of the texel at (a_fX, a_fY) a disc covers: 1 inside, 0 outside, a pixel's ramp at its
// rim so that the edge is smooth.
float GUITextureDiscCover(float a_fX, float a_fY, float a_fCentreX, float a_fCentreY, float a_fRadius)
{
	const float fDistance = std::hypot(a_fX - a_fCentreX, a_fY - a_fCentreY);
	return std::clamp(a_fRadius + 0.5f - fDistance, 0.0f, 1.0f);
}

uint32_t GUITextureTexel(uint32_t a_uiColour, float a_fAlpha)
{
	return uint32_t(std::lround(std::clamp(a_fAlpha, 0.0f, 1.0f) * 255.0f)) << 24 | a_uiColour;
}

using VarenFormats::SkinModelWriter;

SkinModelWriter::Texture GUITexture(const char* a_szName, uint32_t a_uiWidth, uint32_t a_uiHeight)
{
	SkinModelWriter::Texture oTexture;
	oTexture.m_strName = a_szName;
	oTexture.m_uiWidth = a_uiWidth;
	oTexture.m_uiHeight = a_uiHeight;
	oTexture.m_uiFormat = SkinModelWriter::FORMAT_R8G8B8A8;
	oTexture.m_uiFlags = SkinModelWriter::TEXTURE_FLAG_ALPHA;
	return oTexture;
}

SkinModelWriter::Texture LoadIconTexture()
{
	SkinModelWriter::Texture oIcon = GUITexture(LOAD_ICON_TEXTURE, LOAD_ICON_TEXELS, LOAD_ICON_TEXELS);
	const float fCentre = 0.5f * float(LOAD_ICON_TEXELS);
	for (uint32_t y = 0; y < LOAD_ICON_TEXELS; ++y) {
		for (uint32_t x = 0; x < LOAD_ICON_TEXELS; ++x) {
			const float fX = float(x) + 0.5f;
			const float fY = float(y) + 0.5f;
			float fAlpha = 0.0f;
			for (int i = 0; i < LOAD_ICON_DROPS; ++i) {
				// Drop 0 at the top, the others clockwise, each fainter.
				const float fAngle = GUI_TEXTURE_TWO_PI * float(i) / float(LOAD_ICON_DROPS);
				const float fDropX = fCentre + LOAD_ICON_RING_RADIUS * std::sin(fAngle);
				const float fDropY = fCentre - LOAD_ICON_RING_RADIUS * std::cos(fAngle);
				const float fStrength = 1.0f - float(i) / float(LOAD_ICON_DROPS);
				fAlpha = std::max(fAlpha, fStrength * GUITextureDiscCover(fX, fY, fDropX, fDropY, LOAD_ICON_DROP_RADIUS));
			}
			oIcon.m_vecPixels.push_back(GUITextureTexel(LOAD_ICON_PAINT, fAlpha));
		}
	}
	return oIcon;
}

SkinModelWriter::Texture CursorTrailTexture()
{
	SkinModelWriter::Texture oBrush = GUITexture(CURSOR_TRAIL_TEXTURE, CURSOR_TRAIL_WIDTH, CURSOR_TRAIL_HEIGHT);
	for (uint32_t y = 0; y < CURSOR_TRAIL_HEIGHT; ++y) {
		// 0 on the middle line, 1 at either edge; opaque over the middle half.
		const float fFromMiddle = std::fabs((float(y) + 0.5f) / float(CURSOR_TRAIL_HEIGHT) - 0.5f) * 2.0f;
		const uint32_t uiTexel = GUITextureTexel(0xFFFFFFu, 2.0f * (1.0f - fFromMiddle));
		for (uint32_t x = 0; x < CURSOR_TRAIL_WIDTH; ++x) oBrush.m_vecPixels.push_back(uiTexel);
	}
	return oBrush;
}

} // namespace

std::vector<SkinModelWriter::Texture> GameGUITextures()
{
	return {LoadIconTexture(), CursorTrailTexture()};
}

} // namespace SampleData
