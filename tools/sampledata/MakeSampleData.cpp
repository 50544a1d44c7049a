// Writes the sample data set that the game boots on, made up here:
//
//   makesampledata <folder>
//
// <folder>/setup.ini          display settings ("video" section), movement keys ("binding")
// <folder>/StatsLog.txt       camera positions recorded for the free camera's profile mode
// <folder>/Data/Levels.vrb    the menus' level table (symbol "LevelsMain", SampleLevelTable.h)
// <folder>/Data/Locale/...    a strings container ("LocaleStrings") and a text-format
//                             container ("LocaleFormat") for each of the 16 languages
// <folder>/Data/<level>/...   per level folder: the region records ("RegionRuntimeData",
//                             block 7 of the level), the first region's asset pack ("Start.vrb":
//                             the cube "cube.txs" with a two-bone skeleton and the sequences
//                             "Idle" and "Spin", and the flag "flag.txs" of a placed entity, two
//                             LODs of two meshes sharing the meta material "flag" whose pass
//                             scrolls its stripes; the tree models "tree_dead.txs" ("tree_down")
//                             and "tree_live.txs" ("tree_up", "transform"), both with
//                             "idle_loop"; the level exit's door "exit_door.txs" and grate
//                             "exit_grate.txs"; the models the levels' placed things name,
//                             SampleLevelModels.h; their materials and textures) and the FX
//                             compositions ("fxdata.vrb", block 22: "FXData" and the
//                             compositions "cube_pop" and "cube_spin").
// <folder>/Data/Plom_FX, ComposedFX: the asset packs every region shares, the effects' textures
//                             and models (SampleFXPack.h) and an empty one
// <folder>/Data/PlomChar, PlomChar_MP: the character packs, the hero's models (SampleHero.h)
// <folder>/Data/xui/<code>/... the loading screens of the levels, the UI skins and packages
//                             and a string table, for each language (SampleUI.h)
// <folder>/Data/...           the entity data, the engine's test bed ("TestBed", SampleLevel.h) and
//                             the folders of the table's levels (SampleLevelTable.h, LevelKit.h)
// <folder>/Data/BootAssets/BootAssets.vrb  the renderer's boot container, with the fonts file's
//                             pages (SampleFonts.h) and the game's GUI textures (SampleGUITextures.h)
// <folder>/Saves/SaveData.dat  a save file with two profiles (SampleSave.h)
// <folder>/Data/Scoring/ScoreProperties.vrb  the scoring record (SampleScoring.h)
// <folder>/Data/gui/fonts.vrb, Data/font/Arial_Unicode_MS_14.font.vrb, Data/font/plom.font.vrb
//                             the 2D GUI fonts, also in "JP", "KO" and "ZH" folders (SampleFonts.h)
// <folder>/Data/Movies/*.bik.ogv  the front end's three opening movies (SampleMovies.h) and its
//                             backdrop loops (SampleFrontEndScenes.h)
// <folder>/Data/Locale/Subtitles/subs_ENG.vrb  the movies' English subtitles (SampleSubtitles.h)
// <folder>/Data/credits.vrb               the credits' blocks (SampleCredits.h)
// <folder>/Data/matlibs/*.vrb, Data/Movies/*.bik.ogv  the extras' pictures, backdrops and movies
//                             (SampleExtrasScenes.h)
// <folder>/Data/Sound/EN/Plom07.fev, Plom07_SFX.fsb  the sound project and its bank
//                             (SampleSoundProject.h)
// <folder>/Data/Sound/MusicData/<name>.vrb, Data/Sound/EN/Music/<name>.ogg  the music data and
//                             four-stem streams of the front end, "calm" and the tracks (SampleMusic.h)
// <folder>/Data/Sound/EN/TrackSelection.fsb, Challenge_VO_Streamed.fsb  the streamed track
//                             previews and voice lines (SampleStreamedSound.h)
//
// The program is started with <folder> as its working folder. Exit code 0 when every file was
// written, 1 otherwise. "makesampledata --help" prints the usage (exit code 0); any other
// argument starting with '-' prints it on stderr (exit code 2); neither writes anything.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <string>
#include <vector>

#include "tools/formats/CollisionModelBuilder.h"
#include "tools/formats/FXDataWriter.h"
#include "tools/formats/ModelWriter.h"
#include "tools/formats/SkinModelWriter.h"
#include "tools/formats/VRBBuilder.h"
#include "tools/formats/VSFBuilder.h"
#include "tools/formats/WorldModelWriter.h"
#include "tools/sampledata/SampleMusic.h"
#include "tools/sampledata/SampleLevel.h"
#include "tools/sampledata/SampleLevelModels.h"
#include "tools/sampledata/SampleLevelTable.h"
#include "tools/sampledata/SampleMeshes.h"
#include "tools/sampledata/SamplePlaceableTypes.h"
#include "tools/sampledata/SampleMovies.h"
#include "tools/sampledata/SampleProfileScenes.h"
#include "tools/sampledata/SamplePointData.h"
#include "tools/sampledata/SampleCrate.h"
#include "tools/sampledata/SampleFonts.h"
#include "tools/sampledata/SampleCredits.h"
#include "tools/sampledata/SampleExitDoor.h"
#include "tools/sampledata/SampleExtrasScenes.h"
#include "tools/sampledata/SampleFrontEndScenes.h"
#include "tools/sampledata/SampleFXPack.h"
#include "tools/sampledata/SampleGlint.h"
#include "tools/sampledata/SampleHelpTopic.h"
#include "tools/sampledata/SampleHero.h"
#include "tools/sampledata/SampleLanguageTexts.h"
#include "tools/sampledata/SampleSave.h"
#include "tools/sampledata/SampleScoring.h"
#include "tools/sampledata/SampleGUIBackground.h"
#include "tools/sampledata/SampleSky.h"
#include "tools/sampledata/SampleStreet.h"
#include "tools/sampledata/SampleStrings.h"
#include "tools/sampledata/SampleSubtitles.h"
#include "tools/sampledata/SampleSoundProject.h"
#include "tools/sampledata/SampleStreamedSound.h"
#include "tools/sampledata/SampleWorldSounds.h"
#include "tools/sampledata/SampleUI.h"

namespace {

using VarenFormats::VRBBuilder;

constexpr uint32_t NULL_ADDRESS = 0;

// Language file stems, in the locale manager's language order.
const char* const s_aLanguages[] = {"eng", "eng-uk", "ned", "ger", "ita", "spa", "las", "fre",
                                    "dan", "nor", "swe", "fin", "jpn", "kor", "pt-br", "zh"};

// Codes of the languages, in the same order: their UI folders.
const char* const s_aLanguageCodes[] = {"US", "UK", "NL", "DE", "IT", "ES", "LAS", "FR",
                                        "DA", "NO", "SW", "FI", "JP", "KO", "PT", "ZH"};
static_assert(std::size(s_aLanguageCodes) == std::size(s_aLanguages), "a UI folder for each language");

// The containers every region loads besides its own: the effects pack (SampleFXPack.h) and this.
const char* const COMPOSED_FX_PACK = "ComposedFX/AssetPack.vrb";
// The region's own pack, in its level's folder.
const char* const REGION_PACK = "Start";
constexpr uint32_t REGION_RECORD_SIZE = 28;
// The region's paint patterns: 20-byte records of name, texture (filled in by the game), flag
// and id, 4 bytes unused. Their textures are in the region's pack.
constexpr uint32_t PATTERN_RECORD_SIZE = 20;
const char* const s_aPatternTextures[] = {"pattern_stripes.tga", "pattern_dots.tga"};
constexpr uint32_t NUM_PATTERN_TEXTURES = sizeof(s_aPatternTextures) / sizeof(s_aPatternTextures[0]);

uint32_t AppendText16(VRBBuilder& a_rVRB, int a_iSection, const std::string& a_strText)
{
	// The sample texts are ASCII, so each character is one UTF-16 unit.
	std::u16string strWide(a_strText.begin(), a_strText.end());
	return a_rVRB.Append(a_iSection, strWide.c_str(), (strWide.size() + 1) * sizeof(char16_t));
}

// "LocaleStrings": the count and the address of an array of text addresses, null for an id
// without a text.
std::vector<uint8_t> MakeStrings(const std::string& a_strLanguage)
{
	VRBBuilder oVRB;
	int iSection = oVRB.AddSection();
	uint32_t uiTable = oVRB.AppendWord(iSection, SampleData::NUM_SAMPLE_STRINGS);
	uint32_t uiArrayField = oVRB.AppendWord(iSection, NULL_ADDRESS);
	uint32_t uiArray = oVRB.AppendZeros(iSection, SampleData::NUM_SAMPLE_STRINGS * 4);
	oVRB.Pointer(iSection, uiArrayField, iSection, uiArray);
	for (uint32_t i = 0; i < SampleData::NUM_SAMPLE_STRINGS; i++) {
		const std::string strText = SampleData::SampleString(i);
		if (strText.empty()) continue;
		oVRB.Pointer(iSection, uiArray + 4 * i, iSection, AppendText16(oVRB, iSection, SampleData::LanguageText(strText, a_strLanguage)));
	}
	oVRB.Symbol("LocaleStrings", iSection, uiTable);
	return oVRB.Finish();
}

// "LocaleFormat": the address of one format record per string and of the shared value. The
// sample records are one zero word each: no formatting.
std::vector<uint8_t> MakeFormats()
{
	VRBBuilder oVRB;
	int iSection = oVRB.AddSection();
	uint32_t uiHeader = oVRB.AppendWord(iSection, NULL_ADDRESS);
	uint32_t uiSharedField = oVRB.AppendWord(iSection, NULL_ADDRESS);
	uint32_t uiArray = oVRB.AppendZeros(iSection, SampleData::NUM_SAMPLE_STRINGS * 4);
	uint32_t uiRecords = oVRB.AppendZeros(iSection, SampleData::NUM_SAMPLE_STRINGS * 4);
	uint32_t uiShared = oVRB.AppendWord(iSection, 0);
	oVRB.Pointer(iSection, uiHeader, iSection, uiArray);
	oVRB.Pointer(iSection, uiSharedField, iSection, uiShared);
	for (uint32_t i = 0; i < SampleData::NUM_SAMPLE_STRINGS; i++) oVRB.Pointer(iSection, uiArray + 4 * i, iSection, uiRecords + 4 * i);
	oVRB.Symbol("LocaleFormat", iSection, uiHeader);
	return oVRB.Finish();
}

// "RegionRuntimeData": the region records and their count. One region, "<folder>Start", with
// its own pack REGION_PACK, no sound groups and two pattern textures.
std::vector<uint8_t> MakeRegionData(const std::string& a_strFolder)
{
	VRBBuilder oVRB;
	int iSection = oVRB.AddSection();
	uint32_t uiHeader = oVRB.AppendWord(iSection, NULL_ADDRESS);
	oVRB.AppendWord(iSection, 1);
	uint32_t uiRegion = oVRB.AppendZeros(iSection, REGION_RECORD_SIZE);
	oVRB.Pointer(iSection, uiHeader, iSection, uiRegion);
	oVRB.PatchWord(iSection, uiRegion + 4, 1);
	uint32_t uiAssets = oVRB.AppendWord(iSection, NULL_ADDRESS);
	oVRB.Pointer(iSection, uiRegion + 8, iSection, uiAssets);
	oVRB.PatchWord(iSection, uiRegion + 20, NUM_PATTERN_TEXTURES);
	uint32_t uiPatterns = oVRB.AppendZeros(iSection, NUM_PATTERN_TEXTURES * PATTERN_RECORD_SIZE);
	oVRB.Pointer(iSection, uiRegion + 24, iSection, uiPatterns);
	for (uint32_t i = 0; i < NUM_PATTERN_TEXTURES; i++) oVRB.PatchWord(iSection, uiPatterns + i * PATTERN_RECORD_SIZE + 12, i);
	// Texts last, so the words above stay aligned.
	SampleData::VRBTextField(oVRB, iSection, uiRegion, (a_strFolder + "Start").c_str());
	SampleData::VRBTextField(oVRB, iSection, uiAssets, REGION_PACK);
	for (uint32_t i = 0; i < NUM_PATTERN_TEXTURES; i++)
		SampleData::VRBTextField(oVRB, iSection, uiPatterns + i * PATTERN_RECORD_SIZE, s_aPatternTextures[i]);
	oVRB.Symbol("RegionRuntimeData", iSection, uiHeader);
	return oVRB.Finish();
}

// A container with nothing for the game to initialise: one section holding a name.
std::vector<uint8_t> MakePack(const std::string& a_strName)
{
	VRBBuilder oVRB;
	int iSection = oVRB.AddSection();
	oVRB.Symbol("Name", iSection, SampleData::AppendVRBText(oVRB, iSection, a_strName));
	return oVRB.Finish();
}

using VarenFormats::SkinModelWriter;

// A vertex of full weight on palette slot 0, white.
SkinModelWriter::Vertex SkinVertex(float a_fX, float a_fY, float a_fZ, float a_fNX, float a_fNY, float a_fNZ, float a_fU,
                                   float a_fV)
{
	SkinModelWriter::Vertex oVertex = {{a_fX, a_fY, a_fZ}, {a_fNX, a_fNY, a_fNZ}, {255, 0, 0, 0}, {0, 0, 0, 0},
	                                   {a_fU, a_fV}, 0xFFFFFFFF};
	return oVertex;
}

// The cube of the FX compositions: its corners, normals pointing out, on bone "Root".
VarenFormats::ModelWriter::MeshDesc CubeMesh(float a_fHalf = 0.5f)
{
	VarenFormats::ModelWriter::MeshDesc oMesh = VarenFormats::ModelWriter::Cube(a_fHalf, "cube");
	std::vector<SkinModelWriter::Vertex> vecVertices;
	const float fNormal = 0.57735f;
	for (int v = 0; v < 8; v++) {
		const float fX = (v & 1) ? 1.0f : -1.0f;
		const float fY = (v & 2) ? 1.0f : -1.0f;
		const float fZ = (v & 4) ? 1.0f : -1.0f;
		vecVertices.push_back(SkinVertex(a_fHalf * fX, a_fHalf * fY, a_fHalf * fZ, fNormal * fX, fNormal * fY, fNormal * fZ,
		                                 (v & 1) ? 1.0f : 0.0f, (v & 2) ? 1.0f : 0.0f));
	}
	oMesh.m_vecVertices = SkinModelWriter::Vertices(vecVertices);
	return oMesh;
}

// The cube's LOD drawn with a material of its own.
VarenFormats::ModelWriter::LODDesc DoorLOD(VarenFormats::ModelWriter::LODDesc a_oLOD, const char* a_szMaterial)
{
	for (VarenFormats::ModelWriter::MeshDesc& rMesh : a_oLOD.m_vecMeshes) rMesh.m_strMaterial = a_szMaterial;
	return a_oLOD;
}

// One half of the flag: a rectangle facing -z, its uv a half of the flag's.
VarenFormats::ModelWriter::MeshDesc FlagHalf(float a_fX0, float a_fX1, float a_fU0, float a_fU1)
{
	VarenFormats::ModelWriter::MeshDesc oMesh;
	oMesh.m_uiVertexCount = 4;
	oMesh.m_uiSubVertices = 4;
	oMesh.m_uiIndexCount = 6;
	oMesh.m_uiSubIndices = 6;
	oMesh.m_uiSubMeshCount = 1;
	oMesh.m_uiBoneCount = 1;
	oMesh.m_strMaterial = "flag";
	oMesh.m_vecVertices = SkinModelWriter::Vertices({SkinVertex(a_fX0, -0.5f, 0.0f, 0, 0, -1, a_fU0, 1.0f),
	                                                 SkinVertex(a_fX0, 0.5f, 0.0f, 0, 0, -1, a_fU0, 0.0f),
	                                                 SkinVertex(a_fX1, 0.5f, 0.0f, 0, 0, -1, a_fU1, 0.0f),
	                                                 SkinVertex(a_fX1, -0.5f, 0.0f, 0, 0, -1, a_fU1, 1.0f)});
	oMesh.m_vecIndices = {0, 1, 2, 0, 2, 3};
	return oMesh;
}

// The colour change's solids (the cube mesh on its two bones, a 1-second sequence) and its four splat
// frames: a white 4 x 4 blob whose opaque part grows frame by frame.
void AddColourChange(SkinModelWriter& a_rPack, const VarenFormats::ModelWriter::LODDesc& a_rLOD)
{
	for (int iFrame = 0; iFrame < 4; iFrame++) {
		SkinModelWriter::Texture oSplat;
		oSplat.m_strName = "splatlong_frame" + std::to_string(iFrame + 1) + ".tga";
		oSplat.m_uiWidth = 4;
		oSplat.m_uiHeight = 4;
		oSplat.m_uiFormat = SkinModelWriter::FORMAT_R8G8B8A8;
		for (int y = 0; y < 4; y++) {
			for (int x = 0; x < 4; x++) {
				const float fDistance = std::abs(x - 1.5f) + std::abs(y - 1.5f);
				const bool bOpaque = fDistance <= 1.0f + float(iFrame);
				oSplat.m_vecPixels.push_back(bOpaque ? 0xFFFFFFFFu : 0x00FFFFFFu);
			}
		}
		a_rPack.AddTexture(oSplat);
	}
	VarenFormats::ModelWriter& rModels = a_rPack.Models();
	for (const char* szSolid : {"solid.txs", "solid_multiplayer.txs", "grass_solid.txs", "solid_fast.txs"}) {
		rModels.SetModelName(szSolid);
		rModels.SetLibraryName(szSolid);
		rModels.SetBones({"Root", "Top"});
		rModels.SetSequences({{"Drip", 1.0f}});
		rModels.Model({a_rLOD});
	}
}

using VarenFormats::WorldModelWriter;

// A box of half a unit each way round its origin, one mesh of the world material. Each face is
// wound both ways, so it shows whatever side the world shader culls.
WorldModelWriter::Mesh WorldBox(const char* a_szMaterial)
{
	WorldModelWriter::Mesh oBox;
	oBox.m_strMaterial = a_szMaterial;
	for (int iAxis = 0; iAxis < 3; iAxis++) {
		for (float fSide : {-0.5f, 0.5f}) {
			// The face's corners round its centre, in the two other axes.
			const int iU = (iAxis + 1) % 3;
			const int iV = (iAxis + 2) % 3;
			const float afSquare[4][2] = {{-0.5f, -0.5f}, {0.5f, -0.5f}, {0.5f, 0.5f}, {-0.5f, 0.5f}};
			float afCorners[4][3];
			for (int c = 0; c < 4; c++) {
				afCorners[c][iAxis] = fSide;
				afCorners[c][iU] = afSquare[c][0];
				afCorners[c][iV] = afSquare[c][1];
			}
			const WorldModelWriter::Mesh oFace = WorldModelWriter::Quad(a_szMaterial, afCorners);
			const uint16_t uiBase = uint16_t(oBox.m_vecVertices.size());
			for (WorldModelWriter::Vertex oVertex : oFace.m_vecVertices) {
				std::fill(oVertex.m_afNormal, oVertex.m_afNormal + 3, 0.0f);
				oVertex.m_afNormal[iAxis] = fSide < 0.0f ? -1.0f : 1.0f;
				oBox.m_vecVertices.push_back(oVertex);
			}
			for (uint16_t uiIndex : {0, 1, 2, 0, 2, 3, 0, 2, 1, 0, 3, 2}) oBox.m_vecIndices.push_back(uint16_t(uiBase + uiIndex));
		}
	}
	return oBox;
}

void AppendWorldModel(SkinModelWriter& a_rPack, const WorldModelWriter::Model& a_rModel)
{
	VarenFormats::RecordImage oImage;
	WorldModelWriter::Write(oImage, a_rModel);
	WorldModelWriter::AppendImage(a_rPack.Models().Builder(), a_rPack.Models().Section(), oImage);
}

// The world model of the terrain's streamed building: the box of the material "cube", which the
// cell's material list replaces.
void AddBuildingBox(SkinModelWriter& a_rPack) { AppendWorldModel(a_rPack, {"building_box.txs", {{{WorldBox("cube")}, {}, {}}}}); }

// ---- The melee soldiers' models ----

// The soldiers stand in cubes of their own materials, which the soldiers give the sphere map
// "spheremap_sooty.tga" at level load: "sooty" has the plain and the elite soldiers' materials,
// "sooty_pen" the pen's. The cubes are sooty dark and 1.6 across, so that a soldier stands out
// on a grey street.
void AddSoldierModels(SkinModelWriter& a_rPack)
{
	a_rPack.AddTexture(SkinModelWriter::Solid("spheremap_sooty.tga", 0xFF404040));
	a_rPack.AddTexture(SkinModelWriter::Solid("sooty_uniform", 0xFF283044));
	for (const char* szMaterial : {"ss_sooty", "ss_elite_sooty", "ss_sooty_pen"}) {
		SkinModelWriter::Material oMaterial;
		oMaterial.m_strName = szMaterial;
		oMaterial.m_vecTextures = {"sooty_uniform"};
		oMaterial.m_vecPasses = {SkinModelWriter::Pass{}};
		oMaterial.m_vecPasses[0].m_strTexture = "sooty_uniform";
		a_rPack.AddMaterial(oMaterial);
	}
	const auto Mesh = [](const char* a_szMaterial) {
		VarenFormats::ModelWriter::MeshDesc oMesh = CubeMesh(SampleData::SOLDIER_CUBE_HALF);
		oMesh.m_strMaterial = a_szMaterial;
		return oMesh;
	};
	VarenFormats::ModelWriter& rModels = a_rPack.Models();
	rModels.SetCollision(VarenFormats::RecordImage());
	rModels.SetBones({"Root"});
	rModels.SetSequences({{"Idle", 1.0f}});
	VarenFormats::ModelWriter::LODDesc oLOD;
	oLOD.m_fRadius = 1.74f * SampleData::SOLDIER_CUBE_HALF;
	rModels.SetModelName("sooty.txs");
	rModels.SetLibraryName("sooty");
	oLOD.m_vecMeshes = {Mesh("ss_sooty"), Mesh("ss_elite_sooty")};
	rModels.Model({oLOD});
	rModels.SetModelName("sooty_pen.txs");
	rModels.SetLibraryName("sooty_pen");
	oLOD.m_vecMeshes = {Mesh("ss_sooty_pen")};
	rModels.Model({oLOD});
}

// ---- End of the melee soldiers' models ----

// ---- The leech bot's model ----

// A cube of three skin materials: the shell's two, then the tank's, which the leech bots give the
// sphere map "spheremap_leechbot.tga" at level load.
void AddLeechBotModel(SkinModelWriter& a_rPack)
{
	a_rPack.AddTexture(SkinModelWriter::Solid("spheremap_leechbot.tga", 0xFF406040));
	const char* aszMaterials[] = {"ss_leechbot_shell", "ss_leechbot_body", "ss_leechbot_tank"};
	VarenFormats::ModelWriter::LODDesc oLOD;
	oLOD.m_fRadius = 0.87f;
	for (const char* szMaterial : aszMaterials) {
		SkinModelWriter::Material oMaterial;
		oMaterial.m_strName = szMaterial;
		oMaterial.m_vecTextures = {"cube_grey"};
		oMaterial.m_vecPasses = {SkinModelWriter::Pass{}};
		oMaterial.m_vecPasses[0].m_strTexture = "cube_grey";
		a_rPack.AddMaterial(oMaterial);
		VarenFormats::ModelWriter::MeshDesc oMesh = CubeMesh();
		oMesh.m_strMaterial = szMaterial;
		oLOD.m_vecMeshes.push_back(oMesh);
	}
	VarenFormats::ModelWriter& rModels = a_rPack.Models();
	rModels.SetCollision(VarenFormats::RecordImage());
	rModels.SetBones({"Root"});
	rModels.SetSequences({{"Idle", 1.0f}});
	rModels.SetModelName("leechbot.txs");
	rModels.SetLibraryName("leechbot");
	rModels.Model({oLOD});
}

// ---- End of the leech bot's model ----

// ---- Hazards: the hot plate's and the electric trap's models ----

// The hot plate: a world model, the box of the world material "hotplate" (one texture: the
// plate's hot copy adds the noise as the second), which the plate draws with the hot texture
// (red) while on and the cold one (dark grey) while off, on a "hot" collision square; and the
// electric trap's node, an "electric" collision square with nothing to draw.
// The water pool's two models (water, ink) on the cube with a "water" square at the surface,
// and the hydrant's closed and open models on the cube.
void AddWaterModels(SkinModelWriter& a_rPack)
{
	VarenFormats::ModelWriter& rModels = a_rPack.Models();
	rModels.SetBones({"Root"});
	rModels.SetSequences({{"Idle", 1.0f}});
	VarenFormats::ModelWriter::LODDesc oCubeLOD;
	oCubeLOD.m_vecMeshes = {CubeMesh()};
	oCubeLOD.m_fRadius = 0.87f;
	VarenFormats::CollisionModelBuilder oSurface;
	oSurface.m_vecModels = {VarenFormats::CollisionModelBuilder::Square(2.0f, 0.0f, "water")};
	rModels.SetCollision(oSurface.Build());
	for (const char* szModel : {"pool_water", "pool_ink"}) {
		rModels.SetModelName(std::string(szModel) + ".txs");
		rModels.SetLibraryName(szModel);
		rModels.Model({oCubeLOD});
	}
	rModels.SetCollision(VarenFormats::RecordImage());
	for (const char* szModel : {"hydrant", "hydrant_open"}) {
		rModels.SetModelName(std::string(szModel) + ".txs");
		rModels.SetLibraryName(szModel);
		rModels.Model({oCubeLOD});
	}
}

// The wind cannon on two cubes (its barrel's second mesh, of a material of its own that the
// cannon gives the sphere map "spheremap_windcannon.tga" at level load) with its spawn bones
// above the top of its collision capsule (up is -y), the hero held on "plom_spawn" and fired from
// above "plom_spawnend"; and its lid on one cube with the four lid sequences.
void AddWindModels(SkinModelWriter& a_rPack)
{
	a_rPack.AddTexture(SkinModelWriter::Solid("spheremap_windcannon.tga", 0xFFC0E0FF));
	SkinModelWriter::Material oBarrel;
	oBarrel.m_strName = "ss_windcannon_barrel";
	oBarrel.m_vecTextures = {"cube_grey"};
	oBarrel.m_vecPasses = {SkinModelWriter::Pass{}};
	oBarrel.m_vecPasses[0].m_strTexture = "cube_grey";
	a_rPack.AddMaterial(oBarrel);
	VarenFormats::ModelWriter& rModels = a_rPack.Models();
	VarenFormats::ModelWriter::LODDesc oLOD;
	oLOD.m_vecMeshes = {CubeMesh(), CubeMesh()};
	oLOD.m_vecMeshes[1].m_strMaterial = oBarrel.m_strName;
	oLOD.m_fRadius = 0.87f;
	rModels.SetBones({"Root", "plom_spawn", "plom_spawnend"});
	rModels.SetBonePositions({{0.0f, 0.0f, 0.0f}, {0.0f, -18.0f, 0.0f}, {0.0f, -20.0f, 0.0f}});
	rModels.SetSequences({{"shoot", 0.5f, 1}});
	rModels.SetModelName("windcannon.txs");
	rModels.SetLibraryName("windcannon");
	rModels.Model({oLOD});
	oLOD.m_vecMeshes = {CubeMesh()};
	rModels.SetBones({"Root"});
	rModels.SetSequences({{"Open", 0.5f, 1}, {"Open_Loop", 1.0f}, {"Close", 0.5f, 1}, {"Close_Loop", 1.0f}});
	rModels.SetModelName("windcannon_lid.txs");
	rModels.SetLibraryName("windcannon_lid");
	rModels.Model({oLOD});
}

void AddHazardModels(SkinModelWriter& a_rPack)
{
	a_rPack.AddTexture(SkinModelWriter::Solid("prop_rooftophotplate.tga", 0xFF2040E0));
	a_rPack.AddTexture(SkinModelWriter::Solid("prop_rooftophotplateoff.tga", 0xFF303030));
	a_rPack.AddTexture(SkinModelWriter::Solid("hotplate_noise.tga", 0xFF808080));
	SkinModelWriter::Material oPlate;
	oPlate.m_strName = "hotplate";
	oPlate.m_vecTextures = {"cube_grey"};
	a_rPack.AddMaterial(oPlate);
	const auto Collision = [](const char* a_szSurface) {
		VarenFormats::CollisionModelBuilder oCollision;
		oCollision.m_vecModels = {VarenFormats::CollisionModelBuilder::Square(4.0f, 0.0f, a_szSurface)};
		return oCollision.Build();
	};
	AppendWorldModel(a_rPack, {"hotplate.txs", {{{WorldBox("hotplate")}, {}, {}}}, Collision("hot")});
	VarenFormats::ModelWriter& rModels = a_rPack.Models();
	rModels.SetBones({"Root"});
	rModels.SetSequences({{"Idle", 1.0f}});
	VarenFormats::ModelWriter::LODDesc oNodeLOD;
	oNodeLOD.m_fRadius = 3.0f;
	rModels.SetCollision(Collision("electric"));
	rModels.SetModelName("haz_et_1x1.txs");
	rModels.SetLibraryName("haz_et_1x1");
	rModels.Model({oNodeLOD});
	rModels.SetCollision(VarenFormats::RecordImage());
}

// ---- End of the hazards' models ----

// ---- Vehicles and turrets: the tank's and the turret's models and their shell ----

// The turret's eye and gun tip above its origin.
constexpr float TURRET_EYE_HEIGHT = 0.9f;
constexpr float TURRET_GUN_TIP_HEIGHT = 1.2f;

// The tank on the cube, with the cube's collision (its body when placed without one): the bones
// its turret aims, fires and smokes from, and the sequences of its body, turret and barrel.
void AddTankModel(SkinModelWriter& a_rPack)
{
	VarenFormats::ModelWriter& rModels = a_rPack.Models();
	rModels.SetModelName("tank.txs");
	rModels.SetLibraryName("tank");
	rModels.SetBones({"Root", "Tank_LB_Turret", "Tank_LB_Cannon_Tip", "Tank_LB_Damage25", "Tank_LB_Damage50", "Tank_LB_Damage75"});
	rModels.SetSequences({{"Idle_Loop", 1.0f},
	                      {"Fire_Behind", 0.5f, 1},
	                      {"Fire_Front", 0.5f, 1},
	                      {"Fire_Left", 0.5f, 1},
	                      {"Fire_Right", 0.5f, 1},
	                      {"Turret_Rotate_H", 1.0f},
	                      {"Turret_Rotate_P", 1.0f},
	                      {"Barrel_Recoil", 0.25f, 1},
	                      {"Barrel_Reload", 0.5f, 1},
	                      {"Hit", 0.5f, 1}});
	VarenFormats::ModelWriter::LODDesc oLOD;
	oLOD.m_vecMeshes = {CubeMesh()};
	oLOD.m_fRadius = 0.87f;
	rModels.SetCollision(SampleData::CollisionModels());
	rModels.Model({oLOD});
	// The turret prop and its pedestal, on the cube with the cube's collision.
	rModels.SetModelName("turret.txs");
	rModels.SetLibraryName("turret");
	rModels.SetBones({"Root", "turret_sooty", "turret_gun_tip", "Tank_LB_Damage25", "Tank_LB_Damage50", "Tank_LB_Damage75"});
	// Its eye and its gun's tip above the cube, clear of the roof or street it stands on (up is -y):
	// a shell leaves the tip and flies, rather than hitting the ground at the turret's foot.
	rModels.SetBonePositions({{0.0f, 0.0f, 0.0f}, {0.0f, -TURRET_EYE_HEIGHT, 0.0f}, {0.0f, -TURRET_GUN_TIP_HEIGHT, 0.0f}});
	rModels.SetSequences({{"idle_loop", 1.0f},
	                      {"Fire", 0.5f, 1},
	                      {"Hit", 0.5f, 1},
	                      {"Spawn", 1.0f, 1},
	                      {"H_Rotate", 1.0f},
	                      {"P_Rotate", 1.0f}});
	rModels.Model({oLOD});
	rModels.SetModelName("turret_dias_animated.txs");
	rModels.SetLibraryName("turret_dias_animated");
	rModels.SetBones({"Root"});
	rModels.SetSequences({{"Spawn", 1.0f, 1}});
	rModels.Model({oLOD});
	// Their shell, drawn without collision: the shell sweeps its own sphere.
	rModels.SetCollision(VarenFormats::RecordImage());
	const std::string strShellTexture = std::string(SampleData::TURRET_SHELL_MODEL) + ".tga";
	const uint32_t uiShell = SampleData::TURRET_SHELL_RGB;
	// Texels are 0xAABBGGRR.
	a_rPack.AddTexture(SkinModelWriter::Solid(strShellTexture, 0xFF000000u | ((uiShell & 0xFFu) << 16) | (uiShell & 0xFF00u) | (uiShell >> 16)));
	SampleData::AddSampleMaterial(a_rPack, SampleData::TURRET_SHELL_MODEL, strShellTexture);
	const float fHalf = SampleData::TURRET_SHELL_HALF;
	SampleData::AddSampleModel(rModels, SampleData::TURRET_SHELL_MODEL,
	                           {SampleData::SampleBoxMesh(SampleData::TURRET_SHELL_MODEL, {0.0f, 0.0f, 0.0f}, {fHalf, fHalf, fHalf})},
	                           1.75f * fHalf);
}

// ---- End of the tank's and the turret's models and their shell ----

// The door's root bone moving straight up or down (y) from a_fFrom to a_fTo over the sequence.
VarenFormats::ModelWriter::Track DoorSlide(float a_fFrom, float a_fTo, float a_fDuration)
{
	VarenFormats::ModelWriter::Track oTrack;
	oTrack.m_bTranslate = true;
	oTrack.m_vecKeys.resize(2);
	oTrack.m_vecKeys[0].m_afTranslation = {0.0f, a_fFrom, 0.0f};
	oTrack.m_vecKeys[1].m_fTime = a_fDuration;
	oTrack.m_vecKeys[1].m_afTranslation = {0.0f, a_fTo, 0.0f};
	return oTrack;
}

// The region's own pack, named as a region pack is: the cube (with its collision block) and
// the flag with their meta materials and textures, and the paint glint's band. Both materials
// draw front and back faces; the flag's pass scrolls its stripes along U at half a repeat per
// second. The terrain's streamed building is a world model of the cube's material, with its
// cell's light map.
std::vector<uint8_t> MakeRegionPack(const std::string& a_strName, const std::string& a_strFolder)
{
	SkinModelWriter oPack;
	oPack.AddTexture(SkinModelWriter::Solid("cube_grey", 0xFFB0B0B0));
	// The light map of the start cell's building: full light.
	oPack.AddTexture(SkinModelWriter::Solid("cube_lightmap", 0xFFFFFFFF));
	SkinModelWriter::Texture oStripes;
	oStripes.m_strName = "flag_stripes";
	oStripes.m_uiWidth = 4;
	oStripes.m_uiHeight = 1;
	// Orange and blue stripes, R in the lowest byte.
	oStripes.m_vecPixels = {0xFF2080FF, 0xFF2080FF, 0xFFFF4020, 0xFFFF4020};
	oPack.AddTexture(oStripes);
	oPack.AddTexture(SampleData::BuildingGlintTexture());
	oPack.AddTexture(SkinModelWriter::Solid(s_aPatternTextures[0], 0xFF40C0FF));
	oPack.AddTexture(SkinModelWriter::Solid(s_aPatternTextures[1], 0xFFFF60A0));
	SkinModelWriter::Material oCube;
	oCube.m_strName = "cube";
	oCube.m_vecTextures = {"cube_grey"};
	oCube.m_vecPasses = {SkinModelWriter::Pass{}};
	oCube.m_vecPasses[0].m_strTexture = "cube_grey";
	oPack.AddMaterial(oCube);
	// A paintable door lays the paint colour under its model's material: the paintable doors'
	// cubes have materials of their own.
	for (const char* szDoor : {"paint_door", "exit_door"}) {
		oCube.m_strName = szDoor;
		oPack.AddMaterial(oCube);
	}
	SkinModelWriter::Material oFlag;
	oFlag.m_strName = "flag";
	oFlag.m_vecTextures = {"flag_stripes"};
	SkinModelWriter::Pass oScroll;
	oScroll.m_strTexture = "flag_stripes";
	oScroll.m_iUVFunction = 1;
	oScroll.m_iModeU = 1;
	oScroll.m_fRateU = 0.5f;
	oFlag.m_vecPasses = {oScroll};
	oPack.AddMaterial(oFlag);

	VarenFormats::ModelWriter& rModels = oPack.Models();
	rModels.SetModelName("cube.txs");
	rModels.SetLibraryName("cube");
	rModels.SetBones({"Root", "Top"});
	rModels.SetSequences({{"Idle", 2.0f}, {"Spin", 1.0f}});
	VarenFormats::ModelWriter::LODDesc oCubeLOD;
	oCubeLOD.m_vecMeshes = {CubeMesh()};
	oCubeLOD.m_fRadius = 0.87f;
	rModels.SetCollision(SampleData::CollisionModels());
	rModels.Model({oCubeLOD});

	rModels.SetModelName("flag.txs");
	rModels.SetLibraryName("flag");
	rModels.SetBones({"Root", "Tip"});
	rModels.SetSequences({{"Idle", 1.0f}});
	VarenFormats::ModelWriter::LODDesc oFlagLOD;
	oFlagLOD.m_vecMeshes = {FlagHalf(-0.8f, 0.0f, 0.0f, 0.5f), FlagHalf(0.0f, 0.8f, 0.5f, 1.0f)};
	oFlagLOD.m_fRadius = 0.95f;
	VarenFormats::ModelWriter::LODDesc oFarLOD = oFlagLOD;
	oFarLOD.m_fRadius = 1.0f;
	rModels.Model({oFlagLOD, oFarLOD});

	// The sample tree's two models on the cube: the grey one shrinks away, the living one grows.
	rModels.SetModelName("tree_dead.txs");
	rModels.SetLibraryName("tree_dead");
	rModels.SetBones({"Root"});
	rModels.SetSequences({{"idle_loop", 1.0f}, {"tree_down", 0.23f, 1}});
	rModels.Model({oCubeLOD});
	rModels.SetModelName("tree_live.txs");
	rModels.SetLibraryName("tree_live");
	rModels.SetSequences({{"idle_loop", 1.0f}, {"tree_up", 0.66f, 1}, {"transform", 0.66f, 1}});
	rModels.Model({oCubeLOD});
	// The walker behind the hero's start (SampleCrate.h), on the cube.
	SampleData::AddWalkerModel(rModels, oCubeLOD);

	// The level exit's door (SampleExitDoor.h) and grate (SampleLevel.h), on the cube: the grate
	// has its opening and resting sequences.
	SampleData::AddExitDoorModel(rModels, DoorLOD(oCubeLOD, "exit_door"));
	rModels.SetModelName("exit_grate.txs");
	rModels.SetLibraryName("exit_grate");
	rModels.SetBones({"Root"});
	rModels.SetSequences({{"Idle", 1.0f}, {"LevelEnd_Alt", 1.0f, 1}});
	rModels.Model({oCubeLOD});

	// The model of the terrain's cell "cell_2_1", which the cell takes when its file is in.
	rModels.SetModelName("cell_2_1.txs");
	rModels.SetLibraryName("cell_2_1");
	rModels.SetBones({"Root"});
	rModels.SetSequences({{"Idle", 1.0f}});
	rModels.Model({oCubeLOD});
	// The hero's course: collision only, nothing to draw.
	rModels.SetModelName("hero_course.txs");
	rModels.SetLibraryName("hero_course");
	VarenFormats::ModelWriter::LODDesc oCourseLOD;
	oCourseLOD.m_fRadius = 30.0f;
	rModels.SetCollision(SampleData::HeroCourseCollision());
	rModels.Model({oCourseLOD});
	// The pad of the Z-jump chain's middle node: collision only.
	rModels.SetModelName("zjump_pad.txs");
	rModels.SetLibraryName("zjump_pad");
	VarenFormats::ModelWriter::LODDesc oPadLOD;
	oPadLOD.m_fRadius = 2.2f;
	rModels.SetCollision(SampleData::ZJumpPadCollision());
	rModels.Model({oPadLOD});
	// Level scripting: the door and the pressure switch, on the cube; their sequences play once.
	// The door rises by DOOR_RISE as it opens and comes down as it closes.
	rModels.SetModelName("door.txs");
	rModels.SetLibraryName("door");
	rModels.SetBones({"Root", "plomAttach_Loc", "camera_Loc"});
	rModels.SetSequences({{"anim_open", 0.5f, 1, 0, {DoorSlide(0.0f, -SampleData::DOOR_RISE, 0.5f)}},
	                      {"anim_close", 0.5f, 1, 0, {DoorSlide(-SampleData::DOOR_RISE, 0.0f, 0.5f)}},
	                      {"LevelStart_Open", 2.0f, 1},
	                      {"LevelStart_Respawn", 1.0f, 1}});
	rModels.Model({oCubeLOD});
	rModels.SetModelName("paint_door.txs");
	rModels.SetLibraryName("paint_door");
	rModels.Model({DoorLOD(oCubeLOD, "paint_door")});
	rModels.SetModelName("switch.txs");
	rModels.SetLibraryName("switch");
	rModels.SetBones({"Root"});
	rModels.SetSequences({{"anim_press", 0.5f, 1}, {"anim_release", 0.5f, 1}});
	rModels.Model({oCubeLOD});
	AddColourChange(oPack, oCubeLOD);
	AddBuildingBox(oPack);
	const SampleData::KitLevel* pLevel = SampleData::KitLevelOfFolder(a_strFolder);
	if (pLevel != nullptr && pLevel->m_fnSky != nullptr)
		pLevel->m_fnSky(oPack);
	else
		SampleData::AddSky(oPack);
	AddSoldierModels(oPack);
	AddLeechBotModel(oPack);
	AddTankModel(oPack);
	AddHazardModels(oPack);
	AddWaterModels(oPack);
	AddWindModels(oPack);
	if (pLevel != nullptr) SampleData::AddKitLevelModels(oPack, *pLevel);
	SampleData::AddLevelModels(oPack);
	SampleData::AddPlaceableModels(oPack, oCubeLOD);
	rModels.Builder().Symbol("Name", rModels.Section(), SampleData::AppendVRBText(rModels.Builder(), rModels.Section(), a_strName));
	return oPack.Finish();
}

// The hero's models (SampleHero.h), single player or multiplayer.
std::vector<uint8_t> MakeCharacterPack(const std::string& a_strName, bool a_bMultiplayer)
{
	SkinModelWriter oPack;
	SampleData::AddHeroModels(oPack, a_bMultiplayer);
	VarenFormats::ModelWriter& rModels = oPack.Models();
	rModels.Builder().Symbol("Name", rModels.Section(), SampleData::AppendVRBText(rModels.Builder(), rModels.Section(), a_strName));
	return oPack.Finish();
}

// "FXData" and two compositions of the cube: it pops up with a spark, and it spins with smoke at
// its top bone for as long as it plays. The spin and the smoke never finish, so they start before
// the loop: started inside it, each pass would take two more of the 15 running-command slots.
std::vector<uint8_t> MakeFXData()
{
	using VarenFormats::FXDataWriter;
	const auto F = FXDataWriter::Float;
	const auto C = [](float a_fStart, int16_t a_iKind, uint8_t a_uiFlags, std::vector<uint32_t> a_vecParams,
	                  int a_iBoneParam = -1, const char* a_szBone = "") {
		return FXDataWriter::Command{a_fStart, a_iKind, a_uiFlags, std::move(a_vecParams), a_iBoneParam, a_szBone};
	};
	FXDataWriter oWriter;
	oWriter.Add({"cube_pop",
	             {"cube.vrb"},
	             {"spark"},
	             {C(0.0f, 0, 0, {0}), C(0.0f, 2, 1, {0, F(0.1f), F(1.0f), F(0.3f)}), C(0.1f, 14, 0, {0}),
	              C(0.5f, 13, 0, {0, F(1.0f), F(0.0f), F(0.5f)}), C(1.0f, 1, 0, {0})}});
	oWriter.Add({"cube_spin",
	             {"cube.vrb"},
	             {"smoke"},
	             {C(0.0f, 0, 0, {0}), C(0.0f, 22, 0, {0, F(0.5f)}), C(0.0f, 25, 0, {0, 0, 0}, 1, "Top"), C(0.0f, 19, 0, {}),
	              C(2.0f, 20, 0, {})}});
	return oWriter.Finish();
}

// A window without a size: 1280 x 720 whatever the desktop (a headless run's is 1024 x 768),
// where a size of its own would have to fit the desktop. No FXAA: the sample runs on a software
// rasteriser, where the pass costs about a tenth of a second a frame in the sanitizer build.
const char* const SETUP_TEXT =
    "; Display settings of the sample data set: a window of the default size (1280 x 720).\n"
    "[video]\n"
    "windowed=1\n"
    "antialias=0\n"
    "quality=-1\n"
    "; Movement on W A S D (keyboard scan codes).\n"
    "[binding]\n"
    "Up=17\n"
    "Left=30\n"
    "Down=31\n"
    "Right=32\n";

const char* const USAGE_TEXT =
    "usage: makesampledata <folder>\n"
    "       makesampledata --help\n"
    "Writes the sample data set the game boots on into <folder>, made if missing.\n";
// An unknown option: the usage's exit code.
constexpr int USAGE_ERROR_EXIT = 2;

bool WriteFile(const std::filesystem::path& a_rPath, const std::vector<uint8_t>& a_rData)
{
	std::error_code oError;
	std::filesystem::create_directories(a_rPath.parent_path(), oError);
	const bool bWritten = VarenFormats::VSFBuilder::WriteFile(a_rPath.string(), a_rData);
	if (!bWritten) std::fprintf(stderr, "makesampledata: cannot write %s\n", a_rPath.c_str());
	return bWritten;
}

} // namespace

int main(int argc, char** argv)
{
	// An option is never taken for the folder: "--help" asks for the usage, any other is a mistake.
	const bool bHelp = argc == 2 && std::string(argv[1]) == "--help";
	if (bHelp) {
		std::fputs(USAGE_TEXT, stdout);
		return 0;
	}
	if (argc != 2 || argv[1][0] == '-') {
		std::fputs(USAGE_TEXT, stderr);
		return argc != 2 ? 1 : USAGE_ERROR_EXIT;
	}
	const std::filesystem::path oRoot(argv[1]);
	const std::filesystem::path oData = oRoot / "Data";

	const std::string strSetup(SETUP_TEXT);
	bool bWritten = WriteFile(oRoot / "setup.ini", std::vector<uint8_t>(strSetup.begin(), strSetup.end()));
	bWritten = WriteFile(oData / "Levels.vrb", SampleData::LevelTable(false)) && bWritten;
	const std::string strStatsLog = SampleData::StatsLogText();
	bWritten = WriteFile(oRoot / "StatsLog.txt", std::vector<uint8_t>(strStatsLog.begin(), strStatsLog.end())) && bWritten;
	const std::vector<uint8_t> vecFormats = MakeFormats();
	for (const char* szLanguage : s_aLanguages) {
		std::string strStem(szLanguage);
		bWritten = WriteFile(oData / "Locale" / (strStem + ".vrb"), MakeStrings(strStem)) && bWritten;
		bWritten = WriteFile(oData / "Locale" / ("format_" + strStem + ".vrb"), vecFormats) && bWritten;
	}
	for (const std::string& strFolder : SampleData::LevelFolders()) {
		bWritten = WriteFile(oData / strFolder / "RegionRuntimeData.vrb", MakeRegionData(strFolder)) && bWritten;
		bWritten = WriteFile(oData / strFolder / (std::string(REGION_PACK) + ".vrb"), MakeRegionPack(REGION_PACK, strFolder)) && bWritten;
		bWritten = WriteFile(oData / strFolder / "fxdata.vrb", MakeFXData()) && bWritten;
	}
	bWritten = WriteFile(oData / SampleData::FX_PACK_PATH, SampleData::SampleFXPack()) && bWritten;
	bWritten = WriteFile(oData / COMPOSED_FX_PACK, MakePack(COMPOSED_FX_PACK)) && bWritten;
	bWritten = WriteFile(oData / "PlomChar" / "AssetPack.vrb", MakeCharacterPack("PlomChar/AssetPack.vrb", false)) &&
	           bWritten;
	bWritten = WriteFile(oData / "PlomChar_MP" / "AssetPack.vrb", MakeCharacterPack("PlomChar_MP/AssetPack.vrb", true)) &&
	           bWritten;
	std::vector<SampleData::UIPackage> vecUIPackages = SampleData::UIPackages();
	for (SampleData::UIPackage& rScreen : SampleData::UILoadingScreens()) vecUIPackages.push_back(std::move(rScreen));
	vecUIPackages.push_back(SampleData::HelpTopicPackage());
	for (size_t i = 0; i < std::size(s_aLanguageCodes); ++i) {
		const char* szCode = s_aLanguageCodes[i];
		for (const SampleData::UIPackage& rPackage :
		     SampleData::WithLanguageTexts(SampleData::WithLanguageNameEntry(vecUIPackages, szCode), s_aLanguages[i]))
			bWritten = WriteFile(oData / "xui" / szCode / rPackage.m_strFile, SampleData::WriteUIPackage(rPackage)) && bWritten;
		bWritten = WriteFile(oData / "xui" / szCode / SampleData::UI_STRING_TABLE_FILE, SampleData::UIStringTable(s_aLanguages[i])) &&
		           bWritten;
	}
	for (const SampleData::File& rFile : SampleData::LevelFiles())
		bWritten = WriteFile(oData / rFile.m_strPath, rFile.m_vecBytes) && bWritten;
	for (const SampleData::File& rFile : SampleData::SoundProjectFiles())
		bWritten = WriteFile(oData / rFile.m_strPath, rFile.m_vecBytes) && bWritten;
	for (const SampleData::File& rFile : SampleData::MusicFiles())
		bWritten = WriteFile(oData / rFile.m_strPath, rFile.m_vecBytes) && bWritten;
	for (const SampleData::File& rFile : SampleData::StreamedSoundFiles())
		bWritten = WriteFile(oData / rFile.m_strPath, rFile.m_vecBytes) && bWritten;
	for (const SampleData::File& rFile : SampleData::WorldSoundFiles())
		bWritten = WriteFile(oData / rFile.m_strPath, rFile.m_vecBytes) && bWritten;
	bWritten = WriteFile(oData / SampleData::BOOT_ASSETS_PATH, SampleData::BootAssetsContainer()) && bWritten;
	bWritten = WriteFile(oRoot / SampleData::SAVE_FOLDER / "SaveData.dat", SampleData::SaveFile()) && bWritten;
	bWritten = WriteFile(oData / SampleData::SCORE_PROPERTIES_PATH, SampleData::ScoreProperties()) && bWritten;
	for (const SampleData::SampleFontFile& rFile : SampleData::SampleFontFiles())
		bWritten = WriteFile(oData / rFile.m_strPath, rFile.m_vecBytes) && bWritten;
	const std::string strFontError = SampleData::SampleFontError();
	if (!strFontError.empty()) std::fprintf(stderr, "makesampledata: %s\n", strFontError.c_str());
	bWritten = strFontError.empty() && bWritten;
	for (const SampleData::SampleMovie& rMovie : SampleData::SAMPLE_MOVIES)
		bWritten = WriteFile(oData / SampleData::SampleMoviePath(rMovie), SampleData::SampleMovieClip(rMovie)) && bWritten;
	for (const SampleData::BackdropClip& rClip : SampleData::BACKDROP_CLIPS)
		bWritten = WriteFile(oData / SampleData::BackdropClipPath(rClip), SampleData::BackdropClipFile(rClip)) && bWritten;
	bWritten = WriteFile(oData / SampleData::SUBTITLES_ENG_PATH, SampleData::SubtitlesContainer()) && bWritten;
	bWritten = WriteFile(oData / SampleData::CREDITS_PATH, SampleData::CreditsContainer()) && bWritten;
	for (const SampleData::ExtrasDataFile& rFile : SampleData::ExtrasDataFiles())
		bWritten = WriteFile(oData / rFile.m_strPath, rFile.m_vecBytes) && bWritten;
	bWritten = WriteFile(oData / SampleData::LEGAL_BACKGROUND_PATH, SampleData::LegalBackgroundLibrary()) && bWritten;
	return bWritten ? 0 : 1;
}
