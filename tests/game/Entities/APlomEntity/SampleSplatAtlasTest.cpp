// The sample's "test_splat.tga", the hero's decal texture, which the decals read as a 2 x 2 atlas
// (each decal shows one cell): every cell holds a whole splat of its own, clear along the cell's
// edges, so that no decal shows a splat cut straight.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tools/sampledata/SampleFXPack.h"

namespace {

constexpr uint32_t kSplatAtlasCells = 2;
// A splat covers a fair share of its cell: more than a speck, less than the cell.
constexpr double kSplatAtlasMinCover = 0.08;
constexpr double kSplatAtlasMaxCover = 0.6;
// Two splats differ in this share of their cells' texels or more.
constexpr double kSplatAtlasMinDifference = 0.05;

uint32_t SplatAtlasAlpha(const VarenFormats::SkinModelWriter::Texture& a_rAtlas, uint32_t a_uiCell, uint32_t a_uiX,
                         uint32_t a_uiY)
{
	const uint32_t uiX = (a_uiCell % kSplatAtlasCells) * SampleData::SPLAT_ATLAS_CELL + a_uiX;
	const uint32_t uiY = (a_uiCell / kSplatAtlasCells) * SampleData::SPLAT_ATLAS_CELL + a_uiY;
	return a_rAtlas.m_vecPixels[size_t(uiY) * a_rAtlas.m_uiWidth + uiX] >> 24;
}

} // namespace

TEST(SampleSplatAtlasTest, EachCellHoldsAWholeSplatOfItsOwnClearAlongTheCellsEdges)
{
	const VarenFormats::SkinModelWriter::Texture oAtlas = SampleData::SplatAtlasTexture();
	constexpr uint32_t kCell = SampleData::SPLAT_ATLAS_CELL;
	ASSERT_EQ(oAtlas.m_uiWidth, kSplatAtlasCells * kCell);
	ASSERT_EQ(oAtlas.m_uiHeight, kSplatAtlasCells * kCell);
	ASSERT_EQ(oAtlas.m_vecPixels.size(), size_t(oAtlas.m_uiWidth) * oAtlas.m_uiHeight);

	std::vector<std::vector<bool>> vecCovered(kSplatAtlasCells * kSplatAtlasCells);
	for (uint32_t c = 0; c < vecCovered.size(); ++c) {
		SCOPED_TRACE(c);
		for (uint32_t i = 0; i < kCell; ++i) {
			EXPECT_EQ(SplatAtlasAlpha(oAtlas, c, i, 0), 0u);
			EXPECT_EQ(SplatAtlasAlpha(oAtlas, c, i, kCell - 1), 0u);
			EXPECT_EQ(SplatAtlasAlpha(oAtlas, c, 0, i), 0u);
			EXPECT_EQ(SplatAtlasAlpha(oAtlas, c, kCell - 1, i), 0u);
		}
		EXPECT_EQ(SplatAtlasAlpha(oAtlas, c, kCell / 2, kCell / 2), 255u);
		size_t uiCovered = 0;
		for (uint32_t y = 0; y < kCell; ++y)
			for (uint32_t x = 0; x < kCell; ++x) {
				vecCovered[c].push_back(SplatAtlasAlpha(oAtlas, c, x, y) >= 128);
				uiCovered += vecCovered[c].back() ? 1 : 0;
			}
		EXPECT_GE(double(uiCovered) / (kCell * kCell), kSplatAtlasMinCover);
		EXPECT_LE(double(uiCovered) / (kCell * kCell), kSplatAtlasMaxCover);
	}
	for (size_t a = 0; a < vecCovered.size(); ++a)
		for (size_t b = a + 1; b < vecCovered.size(); ++b) {
			size_t uiDifferent = 0;
			for (size_t i = 0; i < vecCovered[a].size(); ++i) uiDifferent += vecCovered[a][i] != vecCovered[b][i] ? 1 : 0;
			EXPECT_GE(double(uiDifferent) / vecCovered[a].size(), kSplatAtlasMinDifference) << a << " and " << b;
		}
}
