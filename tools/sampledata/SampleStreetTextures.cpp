/*
 * Fills textures texel by texel, from wrapping value noise or from rays cast towards the sun. The
 * surface makers sample StreetNoise, directly or through StreetGrain, at texel centres, turn it
 * into a grey or a colour and pack it with StreetPixel, which clamps and rounds. The two light-map
 * makers take a world point per texel, ask StreetInShadow whether a box blocks the sun, and scale
 * the level from StreetLight down near the ground. No state is kept between calls.
 * StreetFaceLightMapUV has to match the texel layout that StreetBuildingLightMap writes, so the
 * two change together.
 */
#include "tools/sampledata/SampleStreetTextures.h"

#include <algorithm>
#include <cmath>

namespace SampleData {

// A repeatable hash of a lattice point, 0..1.
float StreetHash(int a_iX, int a_iY, uint32_t a_uiSeed)
{
	// The arithmetic is unsigned so that overflow wraps by definition; a negative coordinate
	// converts the same way on every run.
	uint32_t h = uint32_t(a_iX) * 374761393u + uint32_t(a_iY) * 668265263u + a_uiSeed * 2246822519u;
	h = (h ^ (h >> 13)) * 1274126177u;
	// Only the low 16 bits are kept, so both ends, 0 and 65535 / 65535 = 1, can occur.
	return float((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

float StreetNoise(float a_fU, float a_fV, int a_iPeriod, uint32_t a_uiSeed)
{
	// The four lattice values around the point are blended, first across and then down. U and V
	// should not be negative, because % would then give negative remainders that do not match the
	// lattice points on the far side, and a_iPeriod must not be 0.
	const float fX = a_fU * float(a_iPeriod);
	const float fY = a_fV * float(a_iPeriod);
	const int iX = int(std::floor(fX));
	const int iY = int(std::floor(fY));
	const float fTX = fX - float(iX);
	const float fTY = fY - float(iY);
	// Smoothstep: its slope is 0 at 0 and 1, so neighbouring cells join without a visible crease
	// along the lattice lines.
	const auto Smooth = [](float a_f) { return a_f * a_f * (3.0f - 2.0f * a_f); };
	const auto At = [&](int a_iDX, int a_iDY) {
		// The wrap is what makes the noise tile: with period 8 and U 0.99 the cell is 7, and its
		// right neighbour is 8 % 8 = 0, the point that U 0 starts from.
		return StreetHash((iX + a_iDX) % a_iPeriod, (iY + a_iDY) % a_iPeriod, a_uiSeed);
	};
	const float fTop = At(0, 0) + (At(1, 0) - At(0, 0)) * Smooth(fTX);
	const float fBottom = At(0, 1) + (At(1, 1) - At(0, 1)) * Smooth(fTX);
	return fTop + (fBottom - fTop) * Smooth(fTY);
}

namespace {

using VarenFormats::SkinModelWriter;

uint32_t StreetPixel(float a_fR, float a_fG, float a_fB)
{
	// The clamp comes before the cast, since converting a negative float to unsigned is undefined.
	// Callers rely on it and pass values outside 0..255; adding 0.5 rounds to the nearest level.
	const auto Byte = [](float a_f) { return uint32_t(std::clamp(a_f, 0.0f, 255.0f) + 0.5f); };
	return 0xFF000000u | (Byte(a_fB) << 16) | (Byte(a_fG) << 8) | Byte(a_fR);
}

SkinModelWriter::Texture StreetTexture(const std::string& a_strName, uint32_t a_uiWidth, uint32_t a_uiHeight)
{
	SkinModelWriter::Texture oTexture;
	oTexture.m_strName = a_strName;
	oTexture.m_uiWidth = a_uiWidth;
	oTexture.m_uiHeight = a_uiHeight;
	oTexture.m_uiFormat = SkinModelWriter::FORMAT_R8G8B8A8;
	// The pixel count is widened to size_t before the multiplication. Texels start opaque white
	// until the caller overwrites them.
	oTexture.m_vecPixels.assign(size_t(a_uiWidth) * a_uiHeight, 0xFFFFFFFFu);
	return oTexture;
}

// Two octaves and a grain: -0.5..0.5 around 0.
float StreetGrain(float a_fU, float a_fV, uint32_t a_uiSeed)
{
	// The weights add up to 1, so the sum spans 0..1 and taking 0.5 off centres it. Each layer has
	// its own seed, so a call uses a_uiSeed to a_uiSeed + 2.
	return 0.6f * StreetNoise(a_fU, a_fV, 8, a_uiSeed) + 0.3f * StreetNoise(a_fU, a_fV, 32, a_uiSeed + 1) +
	       0.1f * StreetNoise(a_fU, a_fV, 128, a_uiSeed + 2) - 0.5f;
}

// ---- Sunlight ----

// The sun's direction (towards the sun), unit length.
void StreetToSun(const StreetSun& a_rSun, float (&a_afOut)[3])
{
	const float* pfL = a_rSun.m_afDirection;
	const float fLength = std::sqrt(pfL[0] * pfL[0] + pfL[1] * pfL[1] + pfL[2] * pfL[2]);
	// The stored direction is the way the light travels, hence the minus sign. A zero direction
	// would divide by zero.
	for (int i = 0; i < 3; i++) a_afOut[i] = -pfL[i] / fLength;
}

// Whether the ray from a_afFrom towards the sun meets a box not of the owner a_iSkip.
bool StreetInShadow(const StreetSun& a_rSun, const float (&a_afFrom)[3], int a_iSkip)
{
	float afToSun[3];
	StreetToSun(a_rSun, afToSun);
	for (const StreetBox& rBox : a_rSun.m_vecBoxes) {
		if (rBox.m_iOwner == a_iSkip) continue;
		// Up is -y, so a box reaches from -height at its top to 0 at the ground.
		const float afMin[3] = {rBox.m_fX0, -rBox.m_fHeight, rBox.m_fZ0};
		const float afMax[3] = {rBox.m_fX1, 0.0f, rBox.m_fZ1};
		// The ray's stretch inside the box is narrowed axis by axis, and an empty stretch is a
		// miss. Towards the sun (0.6, -0.8, 0) from the origin, a box with x 3..5 is crossed at
		// distances 5 to 8.33. If it is 8 high, y allows 0 to 10 and the point is shaded; if it is
		// 3 high, y allows only 0 to 3.75 and the ray passes over it. Starting at 0 leaves out
		// boxes behind the point.
		float fNear = 0.0f;
		float fFar = 1.0e6f;
		bool bMiss = false;
		for (int a = 0; a < 3 && !bMiss; a++) {
			// A ray parallel to this pair of sides never crosses them, so it can hit only if it
			// starts between them. This also avoids dividing by nearly zero.
			if (std::fabs(afToSun[a]) < 1.0e-6f) {
				bMiss = a_afFrom[a] < afMin[a] || a_afFrom[a] > afMax[a];
				continue;
			}
			float fT0 = (afMin[a] - a_afFrom[a]) / afToSun[a];
			float fT1 = (afMax[a] - a_afFrom[a]) / afToSun[a];
			if (fT0 > fT1) std::swap(fT0, fT1);
			fNear = std::max(fNear, fT0);
			fFar = std::min(fFar, fT1);
			bMiss = fNear > fFar;
		}
		// A box that the ray leaves within 0.001 of its start is merely touched and casts no
		// shadow.
		if (!bMiss && fFar > 1.0e-3f) return true;
	}
	return false;
}

// Distance in the ground plane from a point outside every box to the nearest box's footprint.
float StreetDistanceToBoxes(const StreetSun& a_rSun, float a_fX, float a_fZ)
{
	float fNearest = 1.0e6f;
	for (const StreetBox& rBox : a_rSun.m_vecBoxes) {
		// Each axis gives 0 while the point is within the box's span, otherwise the gap to the
		// nearer side. Gaps of 3 and 4 give a distance of 5; without boxes the result stays at
		// 1.0e6.
		const float fDX = std::max({rBox.m_fX0 - a_fX, 0.0f, a_fX - rBox.m_fX1});
		const float fDZ = std::max({rBox.m_fZ0 - a_fZ, 0.0f, a_fZ - rBox.m_fZ1});
		fNearest = std::min(fNearest, std::sqrt(fDX * fDX + fDZ * fDZ));
	}
	return fNearest;
}

// Light levels of the maps, 0..1 of the surface's own colour.
constexpr float STREET_LIT = 0.98f;
// Shaded surfaces keep this much light, so no texel goes black.
constexpr float STREET_SHADE = 0.5f;
// Within this of a box's foot the ground darkens to STREET_FOOT_DARK of its light.
constexpr float STREET_FOOT_REACH = 2.5f;
constexpr float STREET_FOOT_DARK = 0.7f;
// The lowest STREET_WALL_FOOT units of a wall darken to STREET_FOOT_DARK too.
constexpr float STREET_WALL_FOOT = 3.0f;

float StreetLight(float a_fFacing, bool a_bShadow)
{
	// a_fFacing is the cosine between the surface's normal and the sun. The factor 1.3 gives full
	// light from a cosine of about 0.77 up; a cosine of 0.5 gives 0.5 + 0.48 x 0.65 = 0.812.
	const float fSun = a_bShadow ? 0.0f : std::max(a_fFacing, 0.0f);
	return STREET_SHADE + (STREET_LIT - STREET_SHADE) * std::min(1.0f, 1.3f * fSun);
}

struct StreetLiquidLook
{
	// Both colours are red, green, blue in 0..255, while the alpha is 0..1. The seed and the one
	// after it are both used.
	float m_afBase[3];
	float m_afRipple[3];
	float m_fAlpha;
	uint32_t m_uiSeed;
};

// Ripples where a smooth noise crosses its bands: thin bright lines that wander and tile.
SkinModelWriter::Texture StreetLiquid(const std::string& a_strName, const StreetLiquidLook& a_rLook)
{
	constexpr uint32_t uiTexels = STREET_FACADE_TEXELS;
	SkinModelWriter::Texture oTexture = StreetTexture(a_strName, uiTexels, uiTexels);
	const uint32_t uiAlpha = uint32_t(std::clamp(a_rLook.m_fAlpha, 0.0f, 1.0f) * 255.0f + 0.5f) << 24;
	for (uint32_t y = 0; y < uiTexels; y++) {
		for (uint32_t x = 0; x < uiTexels; x++) {
			const float fU = (float(x) + 0.5f) / float(uiTexels);
			const float fV = (float(y) + 0.5f) / float(uiTexels);
			// Both periods are whole numbers, so the sum still tiles. It runs from 0 to 1.35.
			const float fField = StreetNoise(fU, fV, 3, a_rLook.m_uiSeed) + 0.35f * StreetNoise(fU, fV, 9, a_rLook.m_uiSeed + 1);
			// The cosine peaks whenever the field passes a multiple of 1/3, so a ripple follows
			// each such contour of the noise.
			const float fBand = 0.5f + 0.5f * std::cos(fField * 6.0f * 3.14159265f);
			// The power thins the bands into lines: a band value of 0.5 falls to about 0.016,
			// while 1 stays 1.
			const float fRipple = std::pow(fBand, 6.0f);
			float afRGB[3];
			for (int c = 0; c < 3; c++) afRGB[c] = a_rLook.m_afBase[c] + (a_rLook.m_afRipple[c] - a_rLook.m_afBase[c]) * fRipple;
			// StreetPixel sets the alpha to opaque, so it is masked off before the liquid's own
			// alpha goes in.
			oTexture.m_vecPixels[y * uiTexels + x] = (StreetPixel(afRGB[0], afRGB[1], afRGB[2]) & 0x00FFFFFFu) | uiAlpha;
		}
	}
	return oTexture;
}

} // namespace

SkinModelWriter::Texture StreetAsphalt(const std::string& a_strName)
{
	SkinModelWriter::Texture oTexture = StreetTexture(a_strName, STREET_TILE_TEXELS, STREET_TILE_TEXELS);
	for (uint32_t y = 0; y < STREET_TILE_TEXELS; y++) {
		for (uint32_t x = 0; x < STREET_TILE_TEXELS; x++) {
			const float fU = (float(x) + 0.5f) / float(STREET_TILE_TEXELS);
			const float fV = (float(y) + 0.5f) / float(STREET_TILE_TEXELS);
			float fGrey = 78.0f + 34.0f * StreetGrain(fU, fV, 11);
			// Kerb lines a little in from either edge, the dashed middle line over half the tile.
			const bool bEdge = (fU > 0.035f && fU < 0.06f) || (fU > 0.94f && fU < 0.965f);
			// With 128 texels this is the four columns 62 to 65. Painting only the first half of V
			// leaves a gap, so the repeated tile shows dashes.
			const bool bMiddle = std::fabs(fU - 0.5f) < 0.012f && fV < 0.5f;
			if (bEdge || bMiddle) fGrey = 205.0f + 20.0f * StreetGrain(fU, fV, 12);
			oTexture.m_vecPixels[y * STREET_TILE_TEXELS + x] = StreetPixel(fGrey, fGrey, fGrey + 4.0f);
		}
	}
	return oTexture;
}

SkinModelWriter::Texture StreetPaving(const std::string& a_strName)
{
	SkinModelWriter::Texture oTexture = StreetTexture(a_strName, STREET_TILE_TEXELS, STREET_TILE_TEXELS);
	// Four by four slabs a tile, joints of two texels.
	const uint32_t uiSlab = STREET_TILE_TEXELS / 4;
	for (uint32_t y = 0; y < STREET_TILE_TEXELS; y++) {
		for (uint32_t x = 0; x < STREET_TILE_TEXELS; x++) {
			const float fU = (float(x) + 0.5f) / float(STREET_TILE_TEXELS);
			const float fV = (float(y) + 0.5f) / float(STREET_TILE_TEXELS);
			// One hash per slab gives all its texels the same shade, up to 18 levels lighter than
			// its neighbours.
			const float fSlab = StreetHash(int(x / uiSlab), int(y / uiSlab), 21);
			float fGrey = 150.0f + 18.0f * fSlab + 24.0f * StreetGrain(fU, fV, 22);
			// The joint replaces the slab's grey instead of adding to it, so joints are one flat
			// tone. They lie on the slab's low-x and low-y sides only, which keeps them two texels
			// wide across tile borders too.
			if (x % uiSlab < 2 || y % uiSlab < 2) fGrey = 104.0f;
			oTexture.m_vecPixels[y * STREET_TILE_TEXELS + x] = StreetPixel(fGrey + 3.0f, fGrey, fGrey - 4.0f);
		}
	}
	return oTexture;
}

SkinModelWriter::Texture StreetGrass(const std::string& a_strName)
{
	SkinModelWriter::Texture oTexture = StreetTexture(a_strName, STREET_TILE_TEXELS, STREET_TILE_TEXELS);
	for (uint32_t y = 0; y < STREET_TILE_TEXELS; y++) {
		for (uint32_t x = 0; x < STREET_TILE_TEXELS; x++) {
			const float fU = (float(x) + 0.5f) / float(STREET_TILE_TEXELS);
			const float fV = (float(y) + 0.5f) / float(STREET_TILE_TEXELS);
			// The patches shift all three channels broadly, while the finer grain moves green the
			// most, so the variation reads as blades rather than as grey noise.
			const float fPatch = StreetNoise(fU, fV, 4, 31);
			const float fBlade = StreetGrain(fU, fV, 32);
			oTexture.m_vecPixels[y * STREET_TILE_TEXELS + x] =
			    StreetPixel(60.0f + 30.0f * fPatch + 30.0f * fBlade, 110.0f + 30.0f * fPatch + 50.0f * fBlade,
			                42.0f + 10.0f * fPatch + 20.0f * fBlade);
		}
	}
	return oTexture;
}

SkinModelWriter::Texture StreetFacade(const std::string& a_strName, uint32_t a_uiWall, int a_iStyle)
{
	SkinModelWriter::Texture oTexture = StreetTexture(a_strName, STREET_FACADE_TEXELS, STREET_FACADE_TEXELS);
	// The window's span in the bay, 0..1 across and down (the floor's top at 0).
	const float afLeft[3] = {0.3f, 0.15f, 0.12f};
	const float afRight[3] = {0.7f, 0.85f, 0.88f};
	const float afTop[3] = {0.2f, 0.3f, 0.22f};
	const float afBottom[3] = {0.78f, 0.7f, 0.75f};
	// The style indexes the four arrays above, so a number outside 0..2 is brought to the nearest
	// style.
	const int iStyle = std::clamp(a_iStyle, 0, 2);
	const float fFrame = 0.035f;
	for (uint32_t y = 0; y < STREET_FACADE_TEXELS; y++) {
		for (uint32_t x = 0; x < STREET_FACADE_TEXELS; x++) {
			const float fU = (float(x) + 0.5f) / float(STREET_FACADE_TEXELS);
			const float fV = (float(y) + 0.5f) / float(STREET_FACADE_TEXELS);
			float fGrey = float(a_uiWall) + 14.0f * StreetGrain(fU, fV, 41 + uint32_t(iStyle));
			// A band between the floors.
			if (fV > 0.93f) fGrey = float(a_uiWall) - 22.0f;
			// The steps run in order and later ones overwrite earlier ones: wall, floor band,
			// window, sill. The sill starts exactly where the window ends, because this test
			// excludes the bottom edge and the sill's includes it.
			const bool bInside = fU > afLeft[iStyle] && fU < afRight[iStyle] && fV > afTop[iStyle] && fV < afBottom[iStyle];
			if (bInside) {
				const bool bFrame = fU < afLeft[iStyle] + fFrame || fU > afRight[iStyle] - fFrame ||
				                    fV < afTop[iStyle] + fFrame || fV > afBottom[iStyle] - fFrame ||
				                    (iStyle == 2 && std::fabs(fU - 0.5f) < fFrame * 0.5f);
				// The glass darkens downwards, as a sky seen in it would.
				fGrey = bFrame ? 200.0f : 52.0f + 38.0f * (1.0f - fV);
			}
			// The sill below the window.
			if (fU > afLeft[iStyle] - 0.03f && fU < afRight[iStyle] + 0.03f && fV >= afBottom[iStyle] &&
			    fV < afBottom[iStyle] + 0.05f)
				fGrey = 176.0f;
			oTexture.m_vecPixels[y * STREET_FACADE_TEXELS + x] = StreetPixel(fGrey, fGrey, fGrey + 3.0f);
		}
	}
	return oTexture;
}

SkinModelWriter::Texture StreetRoof(const std::string& a_strName)
{
	SkinModelWriter::Texture oTexture = StreetTexture(a_strName, STREET_TILE_TEXELS, STREET_TILE_TEXELS);
	for (uint32_t y = 0; y < STREET_TILE_TEXELS; y++) {
		for (uint32_t x = 0; x < STREET_TILE_TEXELS; x++) {
			const float fU = (float(x) + 0.5f) / float(STREET_TILE_TEXELS);
			const float fV = (float(y) + 0.5f) / float(STREET_TILE_TEXELS);
			const float fGrey = 88.0f + 30.0f * StreetGrain(fU, fV, 51);
			oTexture.m_vecPixels[y * STREET_TILE_TEXELS + x] = StreetPixel(fGrey, fGrey, fGrey);
		}
	}
	return oTexture;
}

SkinModelWriter::Texture StreetWater(const std::string& a_strName)
{
	return StreetLiquid(a_strName, {{24.0f, 62.0f, 84.0f}, {96.0f, 140.0f, 160.0f}, 0.75f, 61});
}

SkinModelWriter::Texture StreetInk(const std::string& a_strName)
{
	return StreetLiquid(a_strName, {{30.0f, 28.0f, 22.0f}, {84.0f, 76.0f, 58.0f}, 0.94f, 71});
}

SkinModelWriter::Texture StreetGroundLightMap(const std::string& a_strName, const StreetSun& a_rSun, float a_fX0,
                                              float a_fZ0, float a_fSize)
{
	const uint32_t uiTexels = STREET_GROUND_LIGHTMAP_TEXELS;
	SkinModelWriter::Texture oTexture = StreetTexture(a_strName, uiTexels, uiTexels);
	float afToSun[3];
	StreetToSun(a_rSun, afToSun);
	for (uint32_t y = 0; y < uiTexels; y++) {
		for (uint32_t x = 0; x < uiTexels; x++) {
			// Texel x runs along +x, texel y along +z.
			const float afAt[3] = {a_fX0 + (float(x) + 0.5f) / float(uiTexels) * a_fSize, 0.0f,
			                       a_fZ0 + (float(y) + 0.5f) / float(uiTexels) * a_fSize};
			// The ground's normal points up, (0, -1, 0), so its cosine to the sun is -y. Skipping
			// owner -1 leaves in every box that was given an owner of 0 or more.
			float fLight = StreetLight(-afToSun[1], StreetInShadow(a_rSun, afAt, -1));
			const float fFoot = StreetDistanceToBoxes(a_rSun, afAt[0], afAt[2]) / STREET_FOOT_REACH;
			// At a box's foot the light is multiplied by 0.7, at 1.25 units away by 0.85, and from
			// 2.5 units on it is unchanged.
			fLight *= STREET_FOOT_DARK + (1.0f - STREET_FOOT_DARK) * std::min(fFoot, 1.0f);
			oTexture.m_vecPixels[y * uiTexels + x] = StreetPixel(255.0f * fLight, 255.0f * fLight, 255.0f * fLight);
		}
	}
	return oTexture;
}

SkinModelWriter::Texture StreetBuildingLightMap(const std::string& a_strName, const StreetSun& a_rSun,
                                                const std::vector<StreetFace>& a_rFaces, int a_iOwner)
{
	const uint32_t uiWidth = STREET_FACE_TEXELS * uint32_t(a_rFaces.size());
	SkinModelWriter::Texture oTexture = StreetTexture(a_strName, uiWidth, STREET_FACE_TEXELS);
	float afToSun[3];
	StreetToSun(a_rSun, afToSun);
	// The sampled point is lifted off the face along its normal, clear of another building's box
	// whose side lies in the same plane. The building's own boxes are left out by owner number.
	constexpr float fLift = 0.05f;
	for (uint32_t uiFace = 0; uiFace < a_rFaces.size(); uiFace++) {
		const StreetFace& rFace = a_rFaces[uiFace];
		// This is the cosine that StreetLight expects only if the face's normal has unit length.
		const float fFacing = rFace.m_afNormal[0] * afToSun[0] + rFace.m_afNormal[1] * afToSun[1] + rFace.m_afNormal[2] * afToSun[2];
		for (uint32_t y = 0; y < STREET_FACE_TEXELS; y++) {
			for (uint32_t x = 0; x < STREET_FACE_TEXELS; x++) {
				// The texel's place on the face, 0..1, its outer texels on the face's edges.
				const float fS = std::clamp((float(x) - 0.5f) / float(STREET_FACE_TEXELS - 2), 0.0f, 1.0f);
				const float fT = std::clamp((float(y) - 0.5f) / float(STREET_FACE_TEXELS - 2), 0.0f, 1.0f);
				float afAt[3];
				for (int c = 0; c < 3; c++)
					afAt[c] = rFace.m_afOrigin[c] + fS * rFace.m_afAcross[c] + fT * rFace.m_afDown[c] + fLift * rFace.m_afNormal[c];
				// A face turned away from the sun needs no ray: StreetLight gives it STREET_SHADE
				// either way.
				float fLight = StreetLight(fFacing, fFacing <= 0.0f || StreetInShadow(a_rSun, afAt, a_iOwner));
				// Walls darken towards their foot.
				if (std::fabs(rFace.m_afNormal[1]) < 0.5f) {
					// Height above the ground is -y. At 1.5 units up the factor is 0.85, and from
					// 3 units it is 1. The test on the normal leaves roofs out.
					const float fAbove = -afAt[1] / STREET_WALL_FOOT;
					fLight *= STREET_FOOT_DARK + (1.0f - STREET_FOOT_DARK) * std::clamp(fAbove, 0.0f, 1.0f);
				}
				oTexture.m_vecPixels[y * uiWidth + uiFace * STREET_FACE_TEXELS + x] =
				    StreetPixel(255.0f * fLight, 255.0f * fLight, 255.0f * fLight);
			}
		}
	}
	return oTexture;
}

void StreetFaceLightMapUV(uint32_t a_uiFace, uint32_t a_uiFaces, float a_fS, float a_fT, float& a_rU, float& a_rV)
{
	// Texel x's centre is the face's s = (x - 0.5) / (texels - 2): the outer texels lie on its edges.
	const float fTexels = float(STREET_FACE_TEXELS);
	// The face's edges map to one texel inside its square, so bilinear filtering there does not
	// pick up the next face. For face 1 of 4, s = 0 gives (1 + 1/16) / 4 = 0.2656 and s = 1 gives
	// 0.4844. a_uiFaces must be the count the map was built with.
	a_rU = (float(a_uiFace) + (a_fS * (fTexels - 2.0f) + 1.0f) / fTexels) / float(a_uiFaces);
	a_rV = (a_fT * (fTexels - 2.0f) + 1.0f) / fTexels;
}

} // namespace SampleData
