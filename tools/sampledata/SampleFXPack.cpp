#include "tools/sampledata/SampleFXPack.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/formats/ModelWriter.h"
#include "tools/formats/RecordImage.h"
#include "tools/formats/SkinModelWriter.h"
#include "tools/formats/WorldModelWriter.h"
#include "tools/sampledata/SampleMeshes.h"
#include "tools/sampledata/SampleStreetTextures.h"

namespace SampleData {

namespace {

using VarenFormats::ModelWriter;
using VarenFormats::SkinModelWriter;
using VarenFormats::WorldModelWriter;

// An opaque grey texel (R in the lowest byte).
uint32_t FXPackGrey(uint32_t a_uiLevel)
{
	return 0xFF000000u | a_uiLevel << 16 | a_uiLevel << 8 | a_uiLevel;
}

// A texel of one colour (0xAABBGGRR) with its alpha replaced.
uint32_t FXPackWithAlpha(uint32_t a_uiColour, float a_fAlpha)
{
	const uint32_t uiAlpha = uint32_t(std::lround(std::clamp(a_fAlpha, 0.0f, 1.0f) * 255.0f));
	return (a_uiColour & 0x00FFFFFFu) | uiAlpha << 24;
}

// A square texture of texels with alpha, blended and clamped at its edges.
SkinModelWriter::Texture FXPackAlphaTexture(const char* a_szName, uint32_t a_uiSize)
{
	SkinModelWriter::Texture oTexture;
	oTexture.m_strName = a_szName;
	oTexture.m_uiWidth = a_uiSize;
	oTexture.m_uiHeight = a_uiSize;
	oTexture.m_uiFormat = SkinModelWriter::FORMAT_R8G8B8A8;
	oTexture.m_uiFlags = SkinModelWriter::TEXTURE_FLAG_ALPHA;
	oTexture.m_uiAddress = SkinModelWriter::ADDRESS_CLAMP;
	return oTexture;
}

// 0 at the texel grid's centre, 1 at the middle of its edges.
float FXPackRadius(uint32_t a_uiX, uint32_t a_uiY, uint32_t a_uiSize)
{
	const float fHalf = float(a_uiSize) * 0.5f;
	const float fX = (float(a_uiX) + 0.5f - fHalf) / fHalf;
	const float fY = (float(a_uiY) + 0.5f - fHalf) / fHalf;
	return std::sqrt(fX * fX + fY * fY);
}

// A disc of the colour, full inside a_fSolid of its radius and fading out to the rim.
SkinModelWriter::Texture FXPackDisc(const char* a_szName, uint32_t a_uiColour, float a_fSolid, float a_fPeak)
{
	constexpr uint32_t kSize = 16;
	SkinModelWriter::Texture oTexture = FXPackAlphaTexture(a_szName, kSize);
	for (uint32_t y = 0; y < kSize; y++) {
		for (uint32_t x = 0; x < kSize; x++) {
			const float fFade = (1.0f - FXPackRadius(x, y, kSize)) / (1.0f - a_fSolid);
			oTexture.m_vecPixels.push_back(FXPackWithAlpha(a_uiColour, a_fPeak * std::min(fFade, 1.0f)));
		}
	}
	return oTexture;
}

// Soft grey noise that tiles: random values on a lattice of a_uiCells x a_uiCells, smoothly
// blended between, from a_uiLow to a_uiHigh.
SkinModelWriter::Texture FXPackNoise(const char* a_szName, uint32_t a_uiCells, uint32_t a_uiSeed, uint32_t a_uiLow,
                                     uint32_t a_uiHigh)
{
	constexpr uint32_t kSize = 32;
	SkinModelWriter::Texture oTexture;
	oTexture.m_strName = a_szName;
	oTexture.m_uiWidth = kSize;
	oTexture.m_uiHeight = kSize;
	for (uint32_t y = 0; y < kSize; y++) {
		for (uint32_t x = 0; x < kSize; x++) {
			const float fValue = StreetNoise(float(x) / float(kSize), float(y) / float(kSize), int(a_uiCells), a_uiSeed);
			oTexture.m_vecPixels.push_back(FXPackGrey(a_uiLow + uint32_t(std::lround(fValue * float(a_uiHigh - a_uiLow)))));
		}
	}
	return oTexture;
}

// Bars of one to three texels at irregular spacing across the width, the same in every row.
SkinModelWriter::Texture FXPackBarcode()
{
	constexpr uint32_t kWidth = 64;
	constexpr uint32_t kHeight = 4;
	// Widths of bar, gap, bar, gap ... across the texture.
	constexpr uint32_t kRuns[] = {2, 3, 1, 2, 1, 4, 3, 2, 1, 3, 2, 2, 1, 5, 2, 1, 1, 3, 3, 2, 1, 4, 2, 3, 1, 2, 2, 4};
	SkinModelWriter::Texture oTexture;
	oTexture.m_strName = INK_PATTERN_TEXTURE;
	oTexture.m_uiWidth = kWidth;
	oTexture.m_uiHeight = kHeight;
	std::vector<uint32_t> vecRow;
	bool bBar = true;
	for (uint32_t uiRun : kRuns) {
		vecRow.insert(vecRow.end(), uiRun, FXPackGrey(bBar ? INK_PATTERN_BAR : INK_PATTERN_GAP));
		bBar = !bBar;
	}
	vecRow.resize(kWidth, FXPackGrey(INK_PATTERN_GAP));
	for (uint32_t y = 0; y < kHeight; y++) oTexture.m_vecPixels.insert(oTexture.m_vecPixels.end(), vecRow.begin(), vecRow.end());
	return oTexture;
}

// A sphere map of the sky the windows reflect: pale blue above, dim blue-grey below, a bright
// sun up to the left.
SkinModelWriter::Texture FXPackWindowSphereMap()
{
	constexpr uint32_t kSize = 16;
	SkinModelWriter::Texture oTexture;
	oTexture.m_strName = "spheremap_windows.tga";
	oTexture.m_uiWidth = kSize;
	oTexture.m_uiHeight = kSize;
	for (uint32_t y = 0; y < kSize; y++) {
		const float fDown = float(y) / float(kSize - 1);
		for (uint32_t x = 0; x < kSize; x++) {
			const float fDX = float(x) - 4.5f;
			const float fDY = float(y) - 4.5f;
			const float fSun = std::max(0.0f, 1.0f - std::sqrt(fDX * fDX + fDY * fDY) / 3.0f);
			const auto Channel = [&](float a_fTop, float a_fBottom) {
				const float fValue = a_fTop + (a_fBottom - a_fTop) * fDown;
				return uint32_t(std::lround(std::min(255.0f, fValue + (255.0f - fValue) * fSun)));
			};
			oTexture.m_vecPixels.push_back(0xFF000000u | Channel(240.0f, 90.0f) << 16 | Channel(215.0f, 90.0f) << 8 |
			                               Channel(190.0f, 80.0f));
		}
	}
	return oTexture;
}

// A white splat in a square of texels, a_fX and a_fY from -1 to 1 across it: a blob of its own
// size whose rim waves (four waves of their own phases round it), with five droplets beyond it,
// each fading out over its rim. Nothing reaches 0.9 of the way to the square's sides.
float FXPackSplatAlpha(float a_fX, float a_fY, uint32_t a_uiSplat)
{
	constexpr float kBlobRim = 0.1f;
	constexpr float kDropRim = 0.04f;
	constexpr uint32_t kDrops = 5;
	constexpr float kTurn = 6.2831853f;
	// Waves round the rim: count and height.
	constexpr float afWaves[4][2] = {{2.0f, 0.1f}, {5.0f, 0.14f}, {7.0f, 0.1f}, {11.0f, 0.06f}};
	const float fAngle = std::atan2(a_fY, a_fX);
	const float fDistance = std::sqrt(a_fX * a_fX + a_fY * a_fY);
	float fWave = 1.0f;
	for (uint32_t k = 0; k < 4; k++)
		fWave += afWaves[k][1] * std::sin(afWaves[k][0] * fAngle + kTurn * StreetHash(int(k), int(a_uiSplat), 7));
	const float fBlobRadius = 0.42f + 0.08f * StreetHash(0, int(a_uiSplat), 11);
	float fAlpha = (fBlobRadius * fWave - fDistance) / kBlobRim;
	for (uint32_t d = 0; d < kDrops; d++) {
		const float fDropAngle = kTurn * (float(d) + StreetHash(int(d), int(a_uiSplat), 8)) / float(kDrops);
		const float fDropDistance = 0.6f + 0.2f * StreetHash(int(d), int(a_uiSplat), 9);
		const float fDropRadius = 0.04f + 0.05f * StreetHash(int(d), int(a_uiSplat), 10);
		const float fDX = a_fX - fDropDistance * std::cos(fDropAngle), fDY = a_fY - fDropDistance * std::sin(fDropAngle);
		fAlpha = std::max(fAlpha, (fDropRadius - std::sqrt(fDX * fDX + fDY * fDY)) / kDropRim);
	}
	return std::clamp(fAlpha, 0.0f, 1.0f);
}

// White across the thread's length, fading out to both of its sides.
SkinModelWriter::Texture FXPackThread()
{
	constexpr uint32_t kSize = 8;
	SkinModelWriter::Texture oTexture = FXPackAlphaTexture("thread.tga", kSize);
	for (uint32_t y = 0; y < kSize; y++) {
		const float fSide = std::abs((float(y) + 0.5f) / float(kSize) * 2.0f - 1.0f);
		for (uint32_t x = 0; x < kSize; x++) oTexture.m_vecPixels.push_back(FXPackWithAlpha(0xFFFFFFFFu, 1.0f - fSide * fSide));
	}
	return oTexture;
}

void AddFXPackTextures(SkinModelWriter& a_rPack)
{
	a_rPack.AddTexture(FXPackBarcode());
	a_rPack.AddTexture(FXPackNoise("water_noise.tga", 4, 1, 96, 160));
	a_rPack.AddTexture(FXPackNoise("watertransition.tga", 4, 2, 0, 255));
	a_rPack.AddTexture(FXPackNoise("shockwave_noise.tga", 8, 3, 64, 192));
	a_rPack.AddTexture(FXPackWindowSphereMap());
	a_rPack.AddTexture(SplatAtlasTexture());
	a_rPack.AddTexture(FXPackThread());
}

SkinModelWriter::Vertex FXPackGroundVertex(float a_fX, float a_fZ, float a_fU, float a_fV)
{
	return SampleSkinVertex({a_fX, 0.0f, a_fZ}, {0.0f, -1.0f, 0.0f}, a_fU, a_fV);
}

// A flat square round the origin, FX_SHADOW_HALF each way, facing up (-y) and down alike.
ModelWriter::MeshDesc FXPackGroundSquare(const char* a_szMaterial)
{
	ModelWriter::MeshDesc oMesh;
	oMesh.m_uiVertexCount = 4;
	oMesh.m_uiSubVertices = 4;
	oMesh.m_uiIndexCount = 12;
	oMesh.m_uiSubIndices = 12;
	oMesh.m_uiSubMeshCount = 1;
	oMesh.m_uiBoneCount = 1;
	oMesh.m_strMaterial = a_szMaterial;
	oMesh.m_vecVertices = SkinModelWriter::Vertices(
	    {FXPackGroundVertex(-FX_SHADOW_HALF, -FX_SHADOW_HALF, 0, 0), FXPackGroundVertex(FX_SHADOW_HALF, -FX_SHADOW_HALF, 1, 0),
	     FXPackGroundVertex(FX_SHADOW_HALF, FX_SHADOW_HALF, 1, 1), FXPackGroundVertex(-FX_SHADOW_HALF, FX_SHADOW_HALF, 0, 1)});
	oMesh.m_vecIndices = {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2};
	return oMesh;
}

// The shadow, the pickups and the challenge marker. Sizes in world units: the hero is about one
// across; the shadow is scaled to its caster.
void AddFXPackModels(SkinModelWriter& a_rPack)
{
	a_rPack.AddTexture(FXPackDisc("fx_shadow_disc", 0xFF000000u, 0.5f, 0.6f));
	a_rPack.AddTexture(SkinModelWriter::Solid("fx_pickup_paint", 0xFFE040F0));
	a_rPack.AddTexture(SkinModelWriter::Solid("fx_pickup_time", 0xFF30C8FF));
	a_rPack.AddTexture(SkinModelWriter::Solid("fx_pickup_marker", 0xFF20F0FF));
	AddSampleMaterial(a_rPack, "fx_shadow", "fx_shadow_disc");
	AddSampleMaterial(a_rPack, "fx_pickup_paint", "fx_pickup_paint");
	AddSampleMaterial(a_rPack, "fx_pickup_time", "fx_pickup_time");
	AddSampleMaterial(a_rPack, "fx_pickup_marker", "fx_pickup_marker");

	ModelWriter& rModels = a_rPack.Models();
	AddSampleModel(rModels, "fx_shadow", {FXPackGroundSquare("fx_shadow")}, 1.42f * FX_SHADOW_HALF);
	AddSampleModel(rModels, "pickup_plom", {SampleBoxMesh("fx_pickup_paint", {0.0f, 0.0f, 0.0f}, {0.3f, 0.3f, 0.3f})}, 0.52f);
	for (int iCount = 1; iCount <= 3; iCount++) {
		std::vector<ModelWriter::MeshDesc> vecBoxes;
		for (int i = 0; i < iCount; i++) {
			const float fX = (float(i) - float(iCount - 1) * 0.5f) * 0.45f;
			vecBoxes.push_back(SampleBoxMesh("fx_pickup_time", {fX, 0.0f, 0.0f}, {0.18f, 0.18f, 0.18f}));
		}
		const std::string strName = "pickup_time_" + std::to_string(iCount);
		AddSampleModel(rModels, strName, std::move(vecBoxes), 0.35f + 0.45f * float(iCount - 1) * 0.5f);
	}
	AddSampleModel(rModels, "pickup_challengelocation", {SampleBoxMesh("fx_pickup_marker", {0.0f, 0.0f, 0.0f}, {0.15f, 0.6f, 0.15f})},
	               0.65f);

	// The respawn shot: only its camera bone and two sequences.
	rModels.SetModelName("plom_respawn_camera.txs");
	rModels.SetLibraryName("plom_respawn_camera");
	rModels.SetBones({"Root", "camera_Loc"});
	rModels.SetBonePositions({{0.0f, 0.0f, 0.0f}, {0.0f, -RESPAWN_CAMERA_HEIGHT, -RESPAWN_CAMERA_DISTANCE}});
	rModels.SetSequences({{"respawn_loop", 2.0f}, {"respawn_end", 1.0f, 1}});
	ModelWriter::LODDesc oCameraLOD;
	oCameraLOD.m_fRadius = RESPAWN_CAMERA_DISTANCE;
	rModels.Model({oCameraLOD});
}

// The shockwave: a world model of one flat square (both windings) of its own material.
void AddFXPackShockwave(SkinModelWriter& a_rPack)
{
	SkinModelWriter::Material oMaterial;
	oMaterial.m_strName = "distort_wave";
	oMaterial.m_vecTextures = {"shockwave_noise.tga"};
	a_rPack.AddMaterial(oMaterial);
	const float afCorners[4][3] = {{-1.0f, 0.0f, -1.0f}, {1.0f, 0.0f, -1.0f}, {1.0f, 0.0f, 1.0f}, {-1.0f, 0.0f, 1.0f}};
	WorldModelWriter::Mesh oSquare = WorldModelWriter::Quad(oMaterial.m_strName, afCorners);
	for (uint16_t uiIndex : {0, 2, 1, 0, 3, 2}) oSquare.m_vecIndices.push_back(uiIndex);
	VarenFormats::RecordImage oImage;
	WorldModelWriter::Write(oImage, {"distort_wave.txs", {{{oSquare}, {}, {}}}});
	WorldModelWriter::AppendImage(a_rPack.Models().Builder(), a_rPack.Models().Section(), oImage);
}

} // namespace

std::vector<uint8_t> SampleFXPack()
{
	SkinModelWriter oPack;
	AddFXPackTextures(oPack);
	AddFXPackModels(oPack);
	AddFXPackShockwave(oPack);
	ModelWriter& rModels = oPack.Models();
	VarenFormats::VRBBuilder& rBuilder = rModels.Builder();
	const std::string strName = FX_PACK_PATH;
	rBuilder.Symbol("Name", rModels.Section(), rBuilder.Append(rModels.Section(), strName.c_str(), strName.size() + 1));
	return oPack.Finish();
}

// The decals' texture: a 2 x 2 atlas of four splats, one per cell, each of which a decal shows
// whole.
SkinModelWriter::Texture SplatAtlasTexture()
{
	constexpr uint32_t kSide = 2 * SPLAT_ATLAS_CELL;
	SkinModelWriter::Texture oTexture = FXPackAlphaTexture("test_splat.tga", kSide);
	for (uint32_t y = 0; y < kSide; y++) {
		for (uint32_t x = 0; x < kSide; x++) {
			const uint32_t uiSplat = (y / SPLAT_ATLAS_CELL) * 2 + x / SPLAT_ATLAS_CELL;
			const float fX = (float(x % SPLAT_ATLAS_CELL) + 0.5f) / (0.5f * SPLAT_ATLAS_CELL) - 1.0f;
			const float fY = (float(y % SPLAT_ATLAS_CELL) + 0.5f) / (0.5f * SPLAT_ATLAS_CELL) - 1.0f;
			oTexture.m_vecPixels.push_back(FXPackWithAlpha(0xFFFFFFFFu, FXPackSplatAlpha(fX, fY, uiSplat)));
		}
	}
	return oTexture;
}

} // namespace SampleData
