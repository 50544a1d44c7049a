// What the extras' menus ask the sample data for by name is there: a clip for every movie and
// cut-scene they play, a material library for every gallery picture; and the generated pictures
// tell their galleries and their numbers apart.

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "game/XUI/APlomMenu.h"
#include "game/XUI/FrontEnd/APlomCutscenes.h"
#include "game/XUI/FrontEnd/APlomGallery.h"
#include "game/XUI/FrontEnd/APlomMovies.h"
#include "tools/sampledata/SampleExtrasScenes.h"
#include "tools/sampledata/SampleGalleries.h"
#include "tools/sampledata/SampleMovies.h"

namespace {

std::string SampleExtrasLower(std::string a_str)
{
	std::transform(a_str.begin(), a_str.end(), a_str.begin(), [](char c) { return char(std::tolower(c)); });
	return a_str;
}

// Every path the extras' data and the opening movies write, in lower case (the program's
// lookups ignore letter case).
const std::set<std::string>& SampleExtrasPaths()
{
	static const std::set<std::string> s_setPaths = [] {
		std::set<std::string> setPaths;
		for (const SampleData::ExtrasDataFile& rFile : SampleData::ExtrasDataFiles()) setPaths.insert(SampleExtrasLower(rFile.m_strPath));
		for (const SampleData::SampleMovie& rMovie : SampleData::SAMPLE_MOVIES)
			setPaths.insert(SampleExtrasLower(SampleData::SampleMoviePath(rMovie)));
		return setPaths;
	}();
	return s_setPaths;
}

bool SampleHasMovie(std::string a_strName)
{
	return SampleExtrasPaths().count(SampleExtrasLower("movies/" + a_strName + ".bik.ogv")) != 0;
}

TEST(SampleExtrasContent, EveryMovieAndCutsceneTheMenusPlayHasAClip)
{
	for (const APlomMovies::Movie& rMovie : APlomMovies::s_aMovies) {
		std::string strName = rMovie.m_szFile;
		// The menu asks for a name that ends in "_M" without it.
		if (strName.size() > 2 && strName.compare(strName.size() - 2, 2, "_M") == 0) strName.resize(strName.size() - 2);
		EXPECT_TRUE(SampleHasMovie(strName)) << strName;
	}
	for (const char* szCutscene : APlomCutscenes::s_aszMovies) EXPECT_TRUE(SampleHasMovie(szCutscene)) << szCutscene;
	EXPECT_TRUE(SampleHasMovie(APlomMenu::IDLE_MOVIE));
}

TEST(SampleExtrasContent, EveryGalleryPictureHasItsLibrary)
{
	int iPictures = 0;
	for (int iGallery = 0; iGallery < APlomGallery::NUM_GALLERIES; ++iGallery) {
		for (int iPicture = 0; iPicture < APlomGallery::GetNumPictures(iGallery); ++iPicture, ++iPictures) {
			TCHAR szName[APlomGallery::NAME_SIZE];
			ASSERT_TRUE(APlomGallery::GetPictureName(iGallery, iPicture, szName));
			EXPECT_EQ(SampleExtrasPaths().count(SampleExtrasLower(std::string("matlibs/") + szName + ".vrb")), 1u)
			    << "gallery " << iGallery << ": " << szName;
		}
	}
	EXPECT_EQ(iPictures, 7 + 15 + 6 + 6 + 20 + 7 + 9 + 12 + 10 + 6);
}

// The colour most of the picture's texels have.
uint32_t GalleryBackground(const std::vector<uint32_t>& a_rvecTexels)
{
	std::map<uint32_t, int> mapCounts;
	for (uint32_t uiTexel : a_rvecTexels) ++mapCounts[uiTexel];
	return std::max_element(mapCounts.begin(), mapCounts.end(), [](const auto& a, const auto& b) { return a.second < b.second; })
	    ->first;
}

TEST(SampleExtrasContent, GalleryPicturesTellTheirGalleryAndNumberApart)
{
	std::set<uint32_t> setBackgrounds;
	for (int iGallery = SampleData::GALLERY_FIRST_GENERATED; iGallery < SampleData::GALLERY_COUNT; ++iGallery) {
		SCOPED_TRACE(iGallery);
		const std::vector<std::string> vecNames = SampleData::GalleryPictureNames(iGallery);
		ASSERT_EQ(int(vecNames.size()), APlomGallery::GetNumPictures(iGallery));
		std::set<std::vector<uint32_t>> setPictures;
		for (int iPicture = 0; iPicture < int(vecNames.size()); ++iPicture) {
			const std::vector<uint32_t> vecTexels = SampleData::GalleryPictureTexels(iGallery, iPicture);
			ASSERT_EQ(vecTexels.size(), size_t(SampleData::GALLERY_PICTURE_WIDTH) * SampleData::GALLERY_PICTURE_HEIGHT);
			setPictures.insert(vecTexels);
		}
		EXPECT_EQ(setPictures.size(), vecNames.size()) << "each picture differs from the others of its gallery";
		setBackgrounds.insert(GalleryBackground(SampleData::GalleryPictureTexels(iGallery, 0)));
	}
	EXPECT_EQ(setBackgrounds.size(), size_t(SampleData::GALLERY_COUNT - SampleData::GALLERY_FIRST_GENERATED));
	EXPECT_TRUE(SampleData::GalleryPictureTexels(0, 0).empty());
	EXPECT_TRUE(SampleData::GalleryPictureTexels(1, 15).empty());
}

} // namespace
