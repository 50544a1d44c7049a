// Writes the seed corpora of the fuzz targets: tagged structured files (both byte orders,
// nested forms, compressed hunks) into <folder>/vsf, "ZAPK" blocks into <folder>/zapk, asset
// containers in every layout into <folder>/vrb, asset containers of the renderer's record
// types, alone and two or three in a row, into <folder>/assets; INI files into <folder>/ini,
// language string containers into <folder>/locale, DDS files into <folder>/dds, TGA files
// into <folder>/tga, placed-entity files into <folder>/entities, terrain inputs (length,
// terrain file, multiplayer file) into <folder>/terrain, terrain cell files into
// <folder>/cells, collision records (a model's collision block, terrain collision
// descriptions, an entity's physics description and collision parameter) into
// <folder>/collision, skinned-model containers of the game's loader into <folder>/skin,
// environment files into <folder>/envfx, city blocks into <folder>/paintable, containers of
// the level's render records into <folder>/renderrecords, the hero's properties, sound and
// broken, into <folder>/heroproperties, AI networks into <folder>/ainetwork, the sample level's
// camera regions, sets and shakes with the common shake templates, whole and with counts beyond
// their records, into <folder>/cameradata, the hero's animation table, sound and broken, into
// <folder>/animtable, and the sample "StatsLog.txt" and variants of it (labels in other cases, a
// record cut short, no final line break) into <folder>/statslog, and locale texts with a buffer
// size and a number into <folder>/localeformat, the sample save file, whole, cut short and with
// one more byte, into <folder>/savedata, the scoring container with a point-data block into
// <folder>/levelstatus, IO templates with IO objects into <folder>/iotemplates, and challenge
// data of every kind, after a sprint byte, into <folder>/challenges, and figure outlines into
// <folder>/xuishapes, and XUI record blocks after their tables into <folder>/xuirecords, and
// fonts files and font assets, each followed by a texture-section container, into
// <folder>/guifonts, and choice streams of the XUI controls target into <folder>/xuicontrols,
// and XUI string tables into <folder>/xus, and the audio kit's event projects and sample banks,
// written by kitpack from a description, into <folder>/kitproject and <folder>/kitbank, and Ogg
// movie clips (with and without sound, chained, cut short, a stream's data or a page left out)
// into <folder>/movie, and subtitle containers (the sample one, and with bad counts, texts and
// versions) into <folder>/subtitles,
// and music data files, the sample pieces', a bare one and malformed ones, into
// <folder>/musicdata, and spoken help texts after a command script into <folder>/helppages, and
// credits containers (the sample one, and with bad counts and string ids) into <folder>/credits.

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <initializer_list>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "tests/engine/Platform/DX11/RecordBuilder.h"
#include "tests/engine/Render/SkinTestSupport.h"
#include "tools/formats/AINetworkWriter.h"
#include "tools/formats/ChallengeDataWriter.h"
#include "tools/formats/CollisionDescBuilder.h"
#include "tools/formats/CollisionModelBuilder.h"
#include "tools/formats/CreditsWriter.h"
#include "tools/formats/EnemyDataWriter.h"
#include "tools/formats/EnvFXWriter.h"
#include "tools/formats/ParticleLibraryWriter.h"
#include "tools/formats/FontWriter.h"
#include "tools/formats/FXDataWriter.h"
#include "tools/formats/IOTemplateWriter.h"
#include "tools/formats/KitPack.h"
#include "tools/formats/KitPackText.h"
#include "tools/formats/OggClipWriter.h"
#include "tools/formats/PaintableBlockWriter.h"
#include "tools/formats/ProjectileDataWriter.h"
#include "tools/formats/LightingDataWriter.h"
#include "tools/formats/MusicDataWriter.h"
#include "tools/formats/NedCameraWriter.h"
#include "tools/formats/PatternSettingsWriter.h"
#include "tools/formats/PlacedEntityBuilder.h"
#include "tools/formats/SSCameraWriter.h"
#include "tools/formats/SubtitleWriter.h"
#include "tools/formats/PlomPropertiesWriter.h"
#include "tools/formats/PointDataWriter.h"
#include "tools/formats/RecordImage.h"
#include "tools/formats/ScorePropertiesWriter.h"
#include "tools/formats/SkinModelWriter.h"
#include "tools/formats/TerrainBuilder.h"
#include "tools/formats/VOMappingWriter.h"
#include "tools/formats/VRBBuilder.h"
#include "tools/formats/VSFBuilder.h"
#include "tools/formats/WaypointSetWriter.h"
#include "tools/formats/WorldModelWriter.h"
#include "tools/formats/XUIStringTableWriter.h"
#include "tools/formats/XURFigureWriter.h"
#include "tools/formats/XURBuilder.h"
#include "tools/formats/XURWriter.h"
#include "tools/formats/SoundBreakpointWriter.h"
#include "tools/formats/SoundEmitterWriter.h"
#include "tools/formats/PhysicsSoundWriter.h"
#include "tools/formats/TextureSwapSoundWriter.h"
#include "tools/formats/ZapkCompressor.h"
#include "tools/sampledata/SampleCredits.h"
#include "tools/sampledata/SampleFonts.h"
#include "tools/sampledata/SampleLevel.h"
#include "tools/sampledata/SampleSoundEmitters.h"
#include "tools/sampledata/SampleWorldSounds.h"
#include "tools/sampledata/SampleMusic.h"
#include "tools/sampledata/SampleSave.h"
#include "tools/sampledata/SampleSubtitles.h"

using namespace VarenFormats;

namespace {

typedef std::vector<uint8_t> Bytes;

Bytes Text(const std::string& a_strText)
{
	return Bytes(a_strText.begin(), a_strText.end());
}

// A length-prefixed string as the reader's string reads take it.
Bytes String(const std::string& a_strText)
{
	Bytes vecOut = {uint8_t(a_strText.size()), uint8_t(a_strText.size() >> 8)};
	vecOut.insert(vecOut.end(), a_strText.begin(), a_strText.end());
	return vecOut;
}

std::vector<Bytes> Payloads()
{
	std::mt19937 oRandom(7);
	Bytes vecRandom(3000);
	for (uint8_t& rByte : vecRandom)
		rByte = uint8_t(oRandom());
	Bytes vecRecords;
	for (int i = 0; i < 500; i++) {
		uint32_t aRecord[4] = {uint32_t(i), 0x3F800000u, 0, uint32_t(i % 5)};
		vecRecords.insert(vecRecords.end(), reinterpret_cast<uint8_t*>(aRecord),
		                  reinterpret_cast<uint8_t*>(aRecord + 4));
	}
	return {Text("abcabcabc"), Bytes(300, 'x'), vecRandom, vecRecords, Text("the quick brown fox, the quick brown dog")};
}

// Tags by the fuzz target's read paths: 'D' data, 'A' compressed, 'B' strings, 'C' values.
Bytes SampleFile(VSFBuilder::Order a_eOrder, const Bytes& a_rPayload)
{
	VSFBuilder oBuilder("SMPL", a_eOrder);
	oBuilder.Hunk("DATA", Text("hello"));
	oBuilder.BeginForm("SUBF");
	oBuilder.Hunk("ACMP", Zapk::CompressBlock(a_rPayload));
	oBuilder.Hunk("BSTR", String("name_of_a_thing"));
	oBuilder.BeginForm("DEEP");
	oBuilder.Hunk("CVAL", Bytes{1, 2, 3, 4, 0, 0, 128, 63});
	oBuilder.EndForm();
	oBuilder.EndForm();
	oBuilder.Hunk("DEND", a_rPayload);
	return oBuilder.Finish();
}

std::vector<Bytes> INIFiles()
{
	const std::string strSetup = "[video]\nwidth=1280\nheight=720\nwindowed=true\nantialias=1\nquality=2\n"
	                             "[binding]\njump=Space\nfire=\"Left Ctrl\"\n[Setup]\nquality=0.5\n";
	return {
		Text(strSetup),
		Text("\xEF\xBB\xBF; saved with a mark\r\n[ Video ]\r\n  Width = 640 \r\nWINDOWED=False\r\n"),
		Text("[video]\nwidth=\nquality='3'\n[video]\nwidth=9\n[binding\njump=\"\nx\n=y\n"),
		Text("[binding]\nwindowed=" + std::string(1100, 'v') + "\n"),
	};
}

// A language's string table: the record (count, address of the text addresses), the address
// array and the UTF-16 texts, with the texts in a section of their own when asked.
Bytes LocaleContainer(const std::vector<std::u16string>& a_rTexts, VRBBuilder::HeaderForm a_eForm,
                      bool a_bCompressed, bool a_bTextSection)
{
	VRBBuilder oBuilder;
	oBuilder.SetHeaderForm(a_eForm);
	oBuilder.SetCompressed(a_bCompressed);
	int iTable = oBuilder.AddSection();
	int iTexts = a_bTextSection ? oBuilder.AddSection() : iTable;
	uint32_t uiRecord = oBuilder.AppendWord(iTable, uint32_t(a_rTexts.size()));
	uint32_t uiArrayField = oBuilder.AppendWord(iTable, 0);
	uint32_t uiArray = oBuilder.AppendZeros(iTable, 4 * a_rTexts.size());
	oBuilder.Pointer(iTable, uiArrayField, iTable, uiArray);
	for (size_t i = 0; i < a_rTexts.size(); i++) {
		const std::u16string& rText = a_rTexts[i];
		uint32_t uiText = oBuilder.Append(iTexts, rText.c_str(), (rText.size() + 1) * sizeof(char16_t));
		oBuilder.Pointer(iTable, uiArray + 4 * uint32_t(i), iTexts, uiText);
	}
	oBuilder.Symbol("LocaleStrings", iTable, uiRecord);
	return oBuilder.Finish();
}

std::vector<Bytes> LocaleContainers()
{
	const std::vector<std::u16string> vecTexts = {u"Play", u"Options", u"", u"Quit game?", u"\u00c9t\u00e9"};
	std::vector<std::u16string> vecMany;
	for (int i = 0; i < 300; i++)
		vecMany.push_back(u"text " + std::u16string(1, char16_t(u'a' + i % 26)));
	return {
		LocaleContainer(vecTexts, VRBBuilder::HeaderForm::Head, false, false),
		LocaleContainer(vecTexts, VRBBuilder::HeaderForm::Hdrx, true, false),
		LocaleContainer(vecTexts, VRBBuilder::HeaderForm::Hdrx, false, true),
		LocaleContainer(vecMany, VRBBuilder::HeaderForm::Hdrx, false, false),
		LocaleContainer({}, VRBBuilder::HeaderForm::Head, false, false),
	};
}

// The sample subtitles, and containers whose tracks claim more lines than they hold, a negative
// count, a null or unterminated text, or whose version is another.
std::vector<Bytes> SubtitleSeeds()
{
	using VarenFormats::SubtitleContainerSpec;
	using VarenFormats::SubtitleTrackSpec;
	const SubtitleTrackSpec oTrack = {"movie", {{0, 1000, u"First"}, {1500, 2500, u"Second"}, {2500, 4000, u"\u00c9t\u00e9"}}};
	SubtitleContainerSpec oBad;
	for (int i = 0; i < 4; i++) oBad.m_vecTracks.push_back(oTrack);
	oBad.m_vecTracks[0].m_iCount = 40;
	oBad.m_vecTracks[1].m_iCount = -2;
	oBad.m_vecTracks[2].m_eFault = SubtitleTrackSpec::Fault::NullText;
	oBad.m_vecTracks[3].m_eFault = SubtitleTrackSpec::Fault::UnterminatedText;
	for (int i = 0; i < 4; i++) oBad.m_vecTracks[i].m_strName += std::to_string(i);
	SubtitleContainerSpec oOther;
	oOther.m_vecTracks = {oTrack};
	oOther.m_iVersion = 255;
	return {SampleData::SubtitlesContainer(), VarenFormats::WriteSubtitleContainer(oBad),
	        VarenFormats::WriteSubtitleContainer(oOther)};
}

// Particle libraries: materials in the three blend modes, settings with initialisers and a
// colour timeline, an effect of two looping systems; then each malformed variant.
std::vector<Bytes> ParticleLibrarySeeds()
{
	using W = VarenFormats::ParticleLibraryWriter;
	W oWriter;
	for (int i = 0; i < 3; i++) {
		W::Material oMaterial;
		oMaterial.m_strName = "seed" + std::to_string(i);
		oMaterial.m_strTexture = "Spark";
		oMaterial.m_iBlendMode = i;
		oMaterial.m_uiFlags = uint16_t(1u << i);
		oMaterial.m_iSortKey = 2 - i;
		oMaterial.m_vecUVRects = {{0.0f, 0.0f, 0.5f, 0.5f}, {0.5f, 0.0f, 1.0f, 0.5f}};
		oWriter.m_vecMaterials.push_back(oMaterial);
	}
	W::Settings oSettings;
	oSettings.m_strName = "sparks";
	oSettings.m_strMaterial = "SEED1";
	oSettings.m_aInits[5] = W::Init{20, {0, 2}};
	oSettings.m_aInits[6] = W::Init{22, {0xFF000000u, 0xFFFFFFFFu}};
	W::Timeline oColours;
	oColours.m_vecKeys = {{1, 0.0f, 1, 0, {0xFFFFFFFFu}}, {2, 0.5f, 6, 0, {128}}, {1, 1.0f, 7, 0, {0x00FF0000u}}};
	oSettings.m_aTimelines[1] = oColours;
	oSettings.m_aInits[0] = W::Init{12, {VarenFormats::FloatWord(1.0f), VarenFormats::FloatWord(0.5f)}};
	oSettings.m_aInits[1] = W::Init{4, {VarenFormats::FloatWord(2.0f)}};
	oSettings.m_aInits[2] = W::Init{17, {VarenFormats::FloatWord(0.5f), VarenFormats::FloatWord(1.0f)}};
	oSettings.m_vecAffectors = {{0, {}}, {3, {0.0f, -1.0f, 0.0f, 9.8f, 1.0f}}, {6, {0.0f, 1.0f, 0.0f, 2.0f}}, {8, {1.0f}}};
	oSettings.m_optQuad = W::StyleRecord{4, VarenFormats::FloatWord(0.5f), VarenFormats::FloatWord(2.0f)};
	oSettings.m_uiFlags = 0x4;
	oWriter.m_vecSettings.push_back(oSettings);
	W::Settings oRibbon = oSettings;
	oRibbon.m_strName = "trail";
	oRibbon.m_iRenderStyle = 4;
	oRibbon.m_optQuad.reset();
	oRibbon.m_optRibbon = W::StyleRecord{1, 0, VarenFormats::FloatWord(1.0f), 0, 0x0201};
	oWriter.m_vecSettings.push_back(oRibbon);
	W::Effect oEffect;
	oEffect.m_strName = "burst";
	for (int i = 0; i < 2; i++) {
		W::System oSystem;
		oSystem.m_strSettings = i == 0 ? "sparks" : "trail";
		oSystem.m_oTimeline.m_vecKeys = {{8, 0.0f, 1, 0, W::SystemKeyPayload(0.5f)},
		                                 {8, 0.5f, 3, 1, W::SystemKeyPayload(1.0f)},
		                                 {8, 1.0f, 0, 2, W::SystemKeyPayload(0.0f)}};
		oEffect.m_vecSystems.push_back(oSystem);
	}
	oWriter.m_vecEffects.push_back(oEffect);
	// One system of each other style and colour and texture writer: lit plain quads, lit keyed
	// quads on turning axes with a turned texture, sparks, quads along the velocity, a ribbon
	// whose texture frame is keyed, and models of a model that is not loaded.
	W::Settings oLit = oSettings;
	oLit.m_strName = "lit";
	oLit.m_uiFlags = 0x8;
	oLit.m_aTimelines[1].reset();
	W::Settings oAxis = oSettings;
	oAxis.m_strName = "axis";
	oAxis.m_iRenderStyle = 1;
	oAxis.m_uiFlags = 0x4 | 0x8 | 0x10;
	oAxis.m_optAxis = W::StyleRecord(61, 0);
	(*oAxis.m_optAxis)[0] = VarenFormats::FloatWord(1.0f);
	(*oAxis.m_optAxis)[4] = VarenFormats::FloatWord(1.0f);
	(*oAxis.m_optAxis)[6] = 2;
	W::Settings oSpark = oLit;
	oSpark.m_strName = "spark";
	oSpark.m_iRenderStyle = 2;
	oSpark.m_uiFlags = 0;
	oSpark.m_optSparks = W::StyleRecord{0, VarenFormats::FloatWord(2.0f), VarenFormats::FloatWord(1.0f), 0,
	                                    VarenFormats::FloatWord(0.5f)};
	W::Settings oStretch = oSpark;
	oStretch.m_strName = "stretch";
	oStretch.m_iRenderStyle = 3;
	oStretch.m_optVelocity = W::StyleRecord{VarenFormats::FloatWord(0.5f), VarenFormats::FloatWord(2.0f)};
	W::Settings oBand = oRibbon;
	oBand.m_strName = "band";
	oBand.m_aTimelines[1].reset();
	W::Timeline oFrames;
	oFrames.m_vecKeys = {{7, 0.0f, 1, 0, {VarenFormats::FloatWord(0.0f)}}, {7, 1.0f, 1, 0, {VarenFormats::FloatWord(1.0f)}}};
	oBand.m_aTimelines[5] = oFrames;
	W::Settings oModels = oLit;
	oModels.m_strName = "models";
	oModels.m_iRenderStyle = 5;
	oModels.m_strModel = "nowhere";
	W::Effect oStyles;
	oStyles.m_strName = "styles";
	for (const W::Settings* pSettings : {&oLit, &oAxis, &oSpark, &oStretch, &oBand, &oModels}) {
		oWriter.m_vecSettings.push_back(*pSettings);
		W::System oSystem = oEffect.m_vecSystems[0];
		oSystem.m_strSettings = pSettings->m_strName;
		oStyles.m_vecSystems.push_back(oSystem);
	}
	oWriter.m_vecEffects.push_back(oStyles);
	std::vector<Bytes> vecSeeds = {oWriter.Finish()};
	for (W::Fault eFault : {W::Fault::MaterialNameUnterminated, W::Fault::MaterialUVCountPastEnd,
	                        W::Fault::MaterialNegativeUVCount, W::Fault::KeyShortForType, W::Fault::TimelineCountPastEnd,
	                        W::Fault::InitShortForType, W::Fault::AffectorShortForType, W::Fault::AffectorLoop,
	                        W::Fault::RibbonPastEnd}) {
		oWriter.m_eFault = eFault;
		vecSeeds.push_back(oWriter.Finish());
	}
	return vecSeeds;
}

// The sample credits, and containers whose counts claim more than they hold or whose ids lie
// past the string table.
std::vector<Bytes> CreditsSeeds()
{
	VarenFormats::CreditsSpec oBlocks = SampleData::CreditsSpec();
	oBlocks.m_iCount = 9;
	VarenFormats::CreditsSpec oLines = SampleData::CreditsSpec();
	oLines.m_vecBlocks[1].m_iCount = 40;
	VarenFormats::CreditsSpec oIds = SampleData::CreditsSpec();
	oIds.m_vecBlocks[0].m_vecLines[0] = 5000;
	return {SampleData::CreditsContainer(), VarenFormats::WriteCreditsContainer(oBlocks),
	        VarenFormats::WriteCreditsContainer(oLines), VarenFormats::WriteCreditsContainer(oIds)};
}

void Put32(Bytes& a_rOut, size_t a_uiOffset, uint32_t a_uiValue)
{
	for (int i = 0; i < 4; i++)
		a_rOut[a_uiOffset + i] = uint8_t(a_uiValue >> (8 * i));
}

constexpr uint32_t FourCC(const char* a_szCode)
{
	return uint32_t(uint8_t(a_szCode[0])) | uint32_t(uint8_t(a_szCode[1])) << 8 |
	       uint32_t(uint8_t(a_szCode[2])) << 16 | uint32_t(uint8_t(a_szCode[3])) << 24;
}

// A DDS file: the magic, the 124-byte header with the pixel format record, the DX10 header
// when its format is given, then a_uiDataSize bytes of levels.
struct DDSFormat
{
	uint32_t m_uiFlags;
	uint32_t m_uiFourCC;
	uint32_t m_uiBits;
	uint32_t m_aMasks[4];
	uint32_t m_uiDXGIFormat;
};

Bytes DDSFile(uint32_t a_uiWidth, uint32_t a_uiHeight, uint32_t a_uiMips, const DDSFormat& a_rFormat,
              size_t a_uiDataSize)
{
	Bytes vecOut(4 + 124);
	Put32(vecOut, 0, FourCC("DDS "));
	Put32(vecOut, 4, 124);
	Put32(vecOut, 8, 0x1007 | (a_uiMips > 1 ? 0x20000 : 0));
	Put32(vecOut, 12, a_uiHeight);
	Put32(vecOut, 16, a_uiWidth);
	Put32(vecOut, 28, a_uiMips);
	Put32(vecOut, 76, 32);
	Put32(vecOut, 80, a_rFormat.m_uiFlags);
	Put32(vecOut, 84, a_rFormat.m_uiFourCC);
	Put32(vecOut, 88, a_rFormat.m_uiBits);
	for (int i = 0; i < 4; i++)
		Put32(vecOut, 92 + 4 * i, a_rFormat.m_aMasks[i]);
	Put32(vecOut, 108, 0x1000);
	if (a_rFormat.m_uiFourCC == FourCC("DX10")) {
		Bytes vecExtra(20);
		Put32(vecExtra, 0, a_rFormat.m_uiDXGIFormat);
		Put32(vecExtra, 4, 3);
		Put32(vecExtra, 12, 1);
		Put32(vecExtra, 16, 1);
		vecOut.insert(vecOut.end(), vecExtra.begin(), vecExtra.end());
	}
	for (size_t i = 0; i < a_uiDataSize; i++)
		vecOut.push_back(uint8_t(i * 37));
	return vecOut;
}

std::vector<Bytes> DDSFiles()
{
	const DDSFormat oRGBA = {0x41, 0, 32, {0xFF, 0xFF00, 0xFF0000, 0xFF000000u}, 0};
	const DDSFormat oBGRA = {0x41, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0xFF000000u}, 0};
	const DDSFormat oBGRX = {0x40, 0, 32, {0xFF0000, 0xFF00, 0xFF, 0}, 0};
	const DDSFormat oAlpha = {0x2, 0, 8, {0, 0, 0, 0xFF}, 0};
	const DDSFormat oLuminance = {0x20000, 0, 8, {0xFF, 0, 0, 0}, 0};
	auto Compressed = [](const char* a_szCode) { return DDSFormat{0x4, FourCC(a_szCode), 0, {}, 0}; };
	auto DX10 = [](uint32_t a_uiFormat) { return DDSFormat{0x4, FourCC("DX10"), 0, {}, a_uiFormat}; };
	return {
		DDSFile(4, 4, 3, oRGBA, 64 + 16 + 4),
		DDSFile(2, 2, 1, oBGRA, 16),
		DDSFile(4, 2, 1, oBGRX, 32),
		DDSFile(8, 2, 2, oAlpha, 16 + 4),
		DDSFile(4, 4, 1, oLuminance, 16),
		DDSFile(8, 8, 4, Compressed("DXT1"), 32 + 8 + 8 + 8),
		DDSFile(4, 4, 1, Compressed("DXT3"), 16),
		DDSFile(4, 8, 1, Compressed("DXT5"), 32),
		DDSFile(4, 4, 1, Compressed("DXT2"), 16),
		DDSFile(4, 4, 1, Compressed("ATI1"), 8),
		DDSFile(4, 4, 1, Compressed("BC5U"), 16),
		DDSFile(2, 2, 2, DX10(28), 16 + 4),
		DDSFile(8, 4, 1, DX10(77), 32),
		DDSFile(2, 2, 1, DX10(87), 16),
	};
}

// A TGA file: the 18-byte header (a colour map when it has entries), a short image id, the
// colour map and the pixel data as given.
struct TGAHeader
{
	uint8_t m_uiImageType;
	uint16_t m_uiWidth;
	uint16_t m_uiHeight;
	uint8_t m_uiBits;
	uint8_t m_uiDescriptor;
	uint16_t m_uiMapLength;
	uint8_t m_uiMapBits;
};

Bytes TGAFile(const TGAHeader& a_rHeader, const Bytes& a_rMap, const Bytes& a_rPixels)
{
	const std::string strId = "seed";
	Bytes vecOut = {uint8_t(strId.size()), uint8_t(a_rHeader.m_uiMapLength > 0), a_rHeader.m_uiImageType, 0, 0,
	                uint8_t(a_rHeader.m_uiMapLength), uint8_t(a_rHeader.m_uiMapLength >> 8), a_rHeader.m_uiMapBits,
	                0, 0, 0, 0, uint8_t(a_rHeader.m_uiWidth), uint8_t(a_rHeader.m_uiWidth >> 8),
	                uint8_t(a_rHeader.m_uiHeight), uint8_t(a_rHeader.m_uiHeight >> 8), a_rHeader.m_uiBits,
	                a_rHeader.m_uiDescriptor};
	vecOut.insert(vecOut.end(), strId.begin(), strId.end());
	vecOut.insert(vecOut.end(), a_rMap.begin(), a_rMap.end());
	vecOut.insert(vecOut.end(), a_rPixels.begin(), a_rPixels.end());
	return vecOut;
}

// Pixels of a_uiBytes bytes each, run-length encoded as TGA packets: runs of equal pixels
// as repeat packets, the rest as raw packets, at most 128 pixels a packet.
Bytes EncodeRLE(const Bytes& a_rPixels, size_t a_uiBytes)
{
	Bytes vecOut;
	size_t uiCount = a_rPixels.size() / a_uiBytes;
	auto Same = [&](size_t a, size_t b) {
		return std::equal(a_rPixels.begin() + a * a_uiBytes, a_rPixels.begin() + (a + 1) * a_uiBytes,
		                  a_rPixels.begin() + b * a_uiBytes);
	};
	for (size_t i = 0; i < uiCount;) {
		size_t uiRun = 1;
		while (i + uiRun < uiCount && uiRun < 128 && Same(i, i + uiRun))
			uiRun++;
		if (uiRun > 1) {
			vecOut.push_back(uint8_t(0x80 | (uiRun - 1)));
			vecOut.insert(vecOut.end(), a_rPixels.begin() + i * a_uiBytes, a_rPixels.begin() + (i + 1) * a_uiBytes);
		}
		else {
			while (i + uiRun < uiCount && uiRun < 128 && !Same(i + uiRun - 1, i + uiRun))
				uiRun++;
			vecOut.push_back(uint8_t(uiRun - 1));
			vecOut.insert(vecOut.end(), a_rPixels.begin() + i * a_uiBytes,
			              a_rPixels.begin() + (i + uiRun) * a_uiBytes);
		}
		i += uiRun;
	}
	return vecOut;
}

// 4 x 4 pixels of a_uiBytes bytes: two colour bands and a changing row.
Bytes Pixels(size_t a_uiBytes)
{
	Bytes vecOut;
	for (size_t i = 0; i < 16; i++)
		for (size_t b = 0; b < a_uiBytes; b++)
			vecOut.push_back(uint8_t(i < 8 ? 40 * (b + 1) : i < 12 ? 200 - b : i * 13 + b));
	return vecOut;
}

std::vector<Bytes> TGAFiles()
{
	// Descriptor 0x20: rows top first; 0x08: 8 alpha bits.
	const Bytes vecMap = {0, 0, 0, 255, 0, 0, 0, 255, 0, 0, 0, 255};
	Bytes vecIndexes;
	for (int i = 0; i < 16; i++)
		vecIndexes.push_back(uint8_t(i / 4 % 3));
	return {
		TGAFile({2, 4, 4, 24, 0x00, 0, 0}, {}, Pixels(3)),
		TGAFile({2, 4, 4, 32, 0x28, 0, 0}, {}, Pixels(4)),
		TGAFile({2, 4, 4, 16, 0x21, 0, 0}, {}, Pixels(2)),
		TGAFile({3, 4, 4, 8, 0x00, 0, 0}, {}, Pixels(1)),
		TGAFile({10, 4, 4, 32, 0x08, 0, 0}, {}, EncodeRLE(Pixels(4), 4)),
		TGAFile({10, 4, 4, 24, 0x20, 0, 0}, {}, EncodeRLE(Pixels(3), 3)),
		TGAFile({11, 4, 4, 8, 0x00, 0, 0}, {}, EncodeRLE(Pixels(1), 1)),
		TGAFile({1, 4, 4, 8, 0x20, 4, 24}, vecMap, vecIndexes),
		TGAFile({9, 4, 4, 8, 0x00, 4, 24}, vecMap, EncodeRLE(vecIndexes, 1)),
	};
}

// Records in three sections (one freed after initialisation), pointers within and across
// them, symbols, in every header form, version and content form.
std::vector<Bytes> Containers()
{
	std::vector<Bytes> vecFiles;
	for (int iLayout = 0; iLayout < 6; iLayout++) {
		VRBBuilder oVRB;
		oVRB.SetHeaderForm(iLayout % 3 == 2 ? VRBBuilder::HeaderForm::Head : VRBBuilder::HeaderForm::Hdrx);
		oVRB.SetVersion(iLayout % 3 == 1 ? 0x10000 : VRBBuilder::VERSION_OWN_TARGETS);
		oVRB.SetCompressed(iLayout >= 3);
		int iRecords = oVRB.AddSection();
		int iTexts = oVRB.AddSection(64);
		int iFreed = oVRB.AddSection(16, 0x8);
		uint32_t uiName = oVRB.Append(iTexts, "first\0second\0", 13);
		oVRB.AppendZeros(iFreed, 32);
		uint32_t uiRecord = oVRB.AppendZeros(iRecords, 16);
		oVRB.Pointer(iRecords, uiRecord, iTexts, uiName + 6);
		oVRB.Pointer(iRecords, uiRecord + 4, iRecords, 12);
		oVRB.Pointer(iRecords, uiRecord + 8, iFreed, 4);
		oVRB.Symbol("Record", iRecords, uiRecord);
		oVRB.Symbol("Texts", iTexts, uiName);
		oVRB.Symbol("Extra", iFreed, 4);
		vecFiles.push_back(oVRB.Finish());
	}
	return vecFiles;
}

Bytes Join(std::initializer_list<const Bytes*> a_lFiles)
{
	Bytes vecOut;
	for (const Bytes* pFile : a_lFiles)
		vecOut.insert(vecOut.end(), pFile->begin(), pFile->end());
	return vecOut;
}

// Textures and materials (the second container's materials name the first's textures), and a
// keyframe library, skeleton and skinned model, as the render tests lay them out.
std::vector<Bytes> AssetContainers()
{
	VarenTest::RecordBuilder oTextures;
	oTextures.Texture("stone", VarenTest::MakeSolidDDS(0xFF808080));
	oTextures.Texture("levels/grass.dds", VarenTest::MakeSolidDDS(0xFF00FF00), 2, 2, 28, 1);
	oTextures.Material("tmat_stone", "stone", {"stone"}, {"stone", "levels/grass.dds"});
	const Bytes vecTextures = oTextures.Finish();

	VarenTest::RecordBuilder oMaterials;
	oMaterials.Material("tmat_wall", "wall", {"stone", "missing"}, {"levels/grass.dds"});
	oMaterials.Material("tmat_again", "stone", {"stone"}, {});
	const Bytes vecMaterials = oMaterials.Finish();

	VarenTest::ModelBuilder oModel;
	VarenTest::LODDesc oLOD;
	oLOD.m_vecMeshes.resize(2);
	oLOD.m_vecMeshes[1].m_strMaterial = "stone";
	oModel.Model({oLOD, VarenTest::LODDesc()});
	const Bytes vecModel = oModel.Finish();

	// A world model of two cells joined by a portal, its meshes naming the materials above.
	const float afFloor[4][3] = {{-1, 0, -1}, {1, 0, -1}, {1, 0, 1}, {-1, 0, 1}};
	const float afWall[4][3] = {{-1, 0, 1}, {1, 0, 1}, {1, 2, 1}, {-1, 2, 1}};
	VarenFormats::WorldModelWriter::Model oWorld;
	oWorld.m_strName = "room";
	oWorld.m_vecCells.resize(2);
	oWorld.m_vecCells[0].m_vecMeshes = {VarenFormats::WorldModelWriter::Quad("stone", afFloor),
	                                    VarenFormats::WorldModelWriter::Quad("wall", afWall)};
	oWorld.m_vecCells[0].m_vecLeaves = {{1}, {0}};
	oWorld.m_vecCells[0].m_vecPortals = {{1}};
	oWorld.m_vecCells[1].m_vecMeshes = {VarenFormats::WorldModelWriter::Quad("Stone", afWall)};
	VarenFormats::RecordImage oWorldImage;
	VarenFormats::WorldModelWriter::Write(oWorldImage, oWorld);
	const Bytes vecWorld = oWorldImage.ToVRB();

	return {vecTextures, vecMaterials, vecModel, Join({&vecTextures, &vecMaterials}),
	        Join({&vecTextures, &vecMaterials, &vecModel}), Join({&vecModel, &vecTextures, &vecTextures}),
	        Join({&vecTextures, &vecMaterials, &vecWorld})};
}

// One record of every parameter kind, placed and linked.
Bytes EveryParameterKind()
{
	typedef PlacedEntityBuilder::Param P;
	PlacedEntityBuilder oBuilder;
	PlacedEntityBuilder::Entity oEntity;
	oEntity.m_strClass = "AGodRay";
	oEntity.m_iID = 7;
	oEntity.m_vecTargets = {1, 2};
	oEntity.m_vecWaypointSets = {{0, 3}};
	PlacedEntityBuilder::Shape oShape{3, {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1}, {0.5f, 2.0f, 0}};
	oEntity.m_vecParams = {P::Int("Count", 300), P::Float("Speed", 2.5f), P::Text("IDName", "auto_cam"),
	                       P::Vector4("Colour", {1, 2, 3, 4}), P::IntArray("Targets", {1, 2, 3}), P::FloatArray("Times", {0.5f}),
	                       P::VectorArray("Path", {{0, 0, 0, 1}}), P::References("Cams", PlacedEntityBuilder::TYPE_CAMERALIST, {4}),
	                       P::SoundAction("Sounds", {5, 6}), P::Respawn("Spawn", {1, 2, 3}), P::Physics("Body", 0x81, {oShape}),
	                       P::Raw("Odd", 10, 0x1000)};
	oBuilder.m_vecEntities = {oEntity, oEntity};
	oBuilder.m_vecEntities[1].m_strClass = "APickupLife";
	oBuilder.m_vecEntities[1].m_iID = 8;
	return oBuilder.Build().ToVRB();
}

// Level scripting: triggers of each way of firing linked to each other, one with a pulse and
// junctions, and time bonuses of each type and a bad one.
Bytes ScriptingEntities()
{
	typedef PlacedEntityBuilder::Param P;
	PlacedEntityBuilder oBuilder;
	const std::vector<std::vector<P>> vecTriggers = {
	    {P::Int("TriggerOnce", 1), P::Int("ResetOnExit", 1), P::Float("Delay", 0.5f)},
	    {P::Int("TriggerFirstFrame", 1), P::Int("MessageID", 3), P::Int("PlayParticleEffect", 1)},
	    {P::Int("TriggerOnEntityTouch", 0), P::Int("Paint Points Required", 30), P::Int("Targetable From Below", 1)},
	    {P::Float("Pulse Speed", 10.0f), P::Int("ChallengeResponse", 2), P::Int("QuitChallenge", 1),
	     P::References("Buildings", PlacedEntityBuilder::TYPE_INSTANCELIST, {0, 5})},
	};
	int32_t iID = 0;
	for (const std::vector<P>& rParams : vecTriggers) {
		PlacedEntityBuilder::Entity oTrigger;
		oTrigger.m_strClass = "APropTrigger";
		oTrigger.m_iID = iID;
		oTrigger.SetPosition(float(iID) * 3.0f, -1.0f, 0.0f);
		oTrigger.m_vecParams = rParams;
		oTrigger.m_vecTargets = {(iID + 1) % 4, 9, 900};
		oTrigger.m_vecWaypointSets = {{0, 1}, {2, 3}};
		oBuilder.m_vecEntities.push_back(oTrigger);
		iID++;
	}
	for (int32_t iType : {0, 1, 2, 7}) {
		PlacedEntityBuilder::Entity oBonus;
		oBonus.m_strClass = "APropTriggerTimeBonus";
		oBonus.m_iID = 10 + iType;
		oBonus.m_vecParams = {P::Int("TimeBonusType", iType)};
		oBonus.m_vecTargets = {0};
		oBuilder.m_vecEntities.push_back(oBonus);
	}
	return oBuilder.Build().ToVRB();
}

// ---- Vehicles ----
// One vehicle of every type and one past the last, on waypoint pairs, paintable and targetable.
Bytes VehicleEntities()
{
	typedef PlacedEntityBuilder::Param P;
	PlacedEntityBuilder oBuilder;
	for (int32_t iType = 0; iType <= 10; iType++) {
		PlacedEntityBuilder::Entity oCar;
		oCar.m_strClass = "ACar";
		oCar.m_iID = 40 + iType;
		oCar.SetPosition(float(iType) * 10.0f, 0.0f, 0.0f);
		oCar.m_vecParams = {P::Int("Vehicle Type", iType), P::Int("Paintable", 1), P::Int("Targetable", iType & 1),
		                    P::Int("TargetableFromBelow", 0), P::Float("Speed", 4.0f)};
		oCar.m_vecWaypointSets = {{0, 1}};
		oBuilder.m_vecEntities.push_back(oCar);
	}
	return oBuilder.Build().ToVRB();
}

// ---- Squads and placed enemy wrappers ----
// A squad over four wrappers (a persistent one, one waiting for a terrain instance, a full leech
// bot and one of a type without a pool), a squad of its own wrappers listed twice and one over
// nothing but itself.
Bytes SquadEntities()
{
	typedef PlacedEntityBuilder::Param P;
	PlacedEntityBuilder oBuilder;
	const std::vector<std::vector<P>> vecWrappers = {
	    {P::Int("EnemyType", 0), P::Int("Persistent", 1)},
	    {P::Int("EnemyType", 1), P::Int("LinkedInstance", 0), P::Int("CustomData", 250), P::Int("CustomData2", 10)},
	    {P::Int("EnemyType", 2), P::Int("CustomData", 0x84)},
	    {P::Int("EnemyType", 3), P::Int("CustomData", 5)},
	    {P::Int("EnemyType", 0)},
	};
	int32_t iID = 30;
	for (const std::vector<P>& rParams : vecWrappers) {
		PlacedEntityBuilder::Entity oWrapper;
		oWrapper.m_strClass = "AEnemyWrapper";
		oWrapper.m_iID = iID;
		oWrapper.SetPosition(float(iID - 30) * 5.0f, 0.0f, 2.0f);
		oWrapper.m_vecParams = rParams;
		oBuilder.m_vecEntities.push_back(oWrapper);
		iID++;
	}
	const std::vector<std::vector<int32_t>> vecSquads = {{30, 31, 32, 33}, {34, 34, 900}, {37}};
	for (const std::vector<int32_t>& rSources : vecSquads) {
		PlacedEntityBuilder::Entity oSquad;
		oSquad.m_strClass = "ASquad";
		oSquad.m_iID = iID++;
		oSquad.m_vecTargets = rSources;
		oBuilder.m_vecEntities.push_back(oSquad);
	}
	return oBuilder.Build().ToVRB();
}
// ---- End of the squads and placed enemy wrappers ----

// A row of placed entities: ids from a_iFirstID, a_fSpacing apart along x at depth a_fZ.
struct PlacedInRow
{
	const char* m_szClass;
	std::vector<PlacedEntityBuilder::Param> m_vecParams;
	std::vector<int32_t> m_vecTargets;
};

Bytes PlaceInARow(const std::vector<PlacedInRow>& a_rEntities, int32_t a_iFirstID, float a_fSpacing, float a_fZ)
{
	PlacedEntityBuilder oBuilder;
	int32_t iID = a_iFirstID;
	for (const PlacedInRow& rPlaced : a_rEntities) {
		PlacedEntityBuilder::Entity oEntity;
		oEntity.m_strClass = rPlaced.m_szClass;
		oEntity.m_iID = iID;
		oEntity.SetPosition(float(iID - a_iFirstID) * a_fSpacing, 0.0f, a_fZ);
		oEntity.m_vecParams = rPlaced.m_vecParams;
		oEntity.m_vecTargets = rPlaced.m_vecTargets;
		oBuilder.m_vecEntities.push_back(oEntity);
		iID++;
	}
	return oBuilder.Build().ToVRB();
}

// ---- Street spawners and enemy triggers ----
// Street spawners (timed, untimed with too many slots, elite of a refused type, linked to an
// instance beyond the terrain), an enemy group of endless waves over two wrappers and a target
// that is none, a group spawning on triggers only, and an enemy death volume.
Bytes SpawnerEntities()
{
	typedef PlacedEntityBuilder::Param P;
	const std::vector<int32_t> vecGroupTargets = {64, 65, 60};
	const std::vector<PlacedInRow> vecEntities = {
	    {"AStreetSpawner", {P::Int("MaxSpawns", 2), P::Float("Spawn Delay", 0.5f)}, {}},
	    {"AStreetSpawner", {P::Int("MaxSpawns", 70)}, {}},
	    {"AStreetSpawner", {P::Int("MaxSpawns", 1), P::Int("Sooty Type", 9), P::Float("Spawn Delay", 0.0f), P::Int("Start Enabled", 0)}, {}},
	    {"AStreetSpawner", {P::Int("MaxSpawns", -4), P::Int("LinkedInstance", 5)}, {}},
	    {"AEnemyWrapper", {P::Int("EnemyType", 0)}, {}},
	    {"AEnemyWrapper", {P::Int("EnemyType", 1)}, {}},
	    {"APropTriggerEnemyGroup", {P::Int("EnemyWavesCount", 0), P::Float("PickupChance", -1.0f), P::Int("TriggerOnEntityTouch", 0)},
	     vecGroupTargets},
	    {"APropTriggerEnemyGroup", {P::Int("SpawnOnTriggerOnly", 1), P::Int("EnemyWavesCount", -3), P::Float("Delay", 0.5f),
	                                P::Int("DespawnEnemiesOnChallengeReset", 1)},
	     vecGroupTargets},
	    {"APropTriggerEnemyDeath", {}, {}},
	};
	return PlaceInARow(vecEntities, 60, 4.0f, -3.0f);
}
// ---- End of the street spawners and enemy triggers ----

// ---- Hazards ----
// A container of hazard points over a "StartOn" hot plate and an electric trap of configuration
// 7, spikes, an ink wall, and bad values: an electric trap outside the layouts and hazard point
// lists of floats and of an int.
Bytes HazardEntities()
{
	typedef PlacedEntityBuilder::Param P;
	const std::vector<PlacedInRow> aEntities = {
	    {"AContainerHazard", {P::VectorArray("HazardPointList", {{0, 0, 20, 1}, {10, 0, 20, 1}})}, {91, 92, 93}},
	    {"APropHazard", {P::Int("Type", 0), P::Int("StartOn", 1), P::VectorArray("HazardPointList", {{5, 0, 5, 1}})}, {}},
	    {"APropHazard", {P::Int("Type", 1), P::Int("HazardConfiguration", 7)}, {}},
	    {"APropHazard", {P::Int("Type", 2), P::Int("StartOn", 1)}, {}},
	    {"APropHazard", {P::Int("Type", 3)}, {}},
	    {"APropHazard", {P::Int("Type", 5), P::Int("HazardConfiguration", 12), P::FloatArray("HazardPointList", {1, 2})}, {}},
	    {"AContainerHazard", {P::Int("HazardPointList", 3)}, {94, 99}},
	};
	return PlaceInARow(aEntities, 90, 8.0f, 12.0f);
}
// ---- End of the hazards ----

// ---- Boss stage triggers ----
// Triggers of two stages over a platform, a hazard container with a hazard, a street spawner,
// trigger volumes that send the despawn message and one that does not, each other and a free id.
Bytes BossTriggerEntities()
{
	typedef PlacedEntityBuilder::Param P;
	const std::vector<PlacedInRow> aEntities = {
	    {"ABossTrigger", {P::Int("BossStage", 0), P::Int("Required Colour", 3)}, {82, 83, 84, 85, 86, 81, 99}},
	    {"ABossTrigger", {P::Int("BossStage", 1)}, {82, 84, 80}},
	    {"APropPlatform", {P::Int("Reverse", 1), P::Int("LinearSpeed", 0)}, {}},
	    {"AContainerHazard", {}, {87}},
	    {"AStreetSpawner", {P::Int("MaxSpawns", 1)}, {}},
	    {"APropTrigger", {P::Int("MessageID", 3)}, {84}},
	    {"APropTrigger", {P::Int("MessageID", 0)}, {84}},
	    {"APropHazard", {P::Int("Type", 2)}, {}},
	};
	return PlaceInARow(aEntities, 80, 4.0f, 6.0f);
}
// ---- End of the boss stage triggers ----

// ---- The boss ----
// A boss linked to its triggers of two stages, a hazard container with hazard points, itself,
// a trigger volume, a free id and one out of range; a second boss; a container without points.
Bytes BossEntities()
{
	typedef PlacedEntityBuilder::Param P;
	const std::vector<PlacedInRow> aEntities = {
	    {"ABoss", {}, {91, 92, 93, 90, 94, 99, 5000}},
	    {"ABossTrigger", {P::Int("BossStage", 0)}, {90, 93}},
	    {"ABossTrigger", {P::Int("BossStage", 3)}, {90}},
	    {"AContainerHazard", {P::VectorArray("HazardPointList", {{0, 0, 10, 1}, {10, 0, 0, 1}})}, {}},
	    {"APropTrigger", {P::Int("MessageID", 3)}, {90}},
	    {"ABoss", {}, {95}},
	    {"AContainerHazard", {}, {}},
	};
	return PlaceInARow(aEntities, 90, 4.0f, 6.0f);
}
// ---- End of the boss ----

// ---- Ink jets and vehicle spawners ----
// Two jets, a launcher of the first and a jetbike spawner of the second (placed after them and
// before), tank spawners whose targets are no tank or a free id, a jetbike spawner without one.
Bytes VehicleSpawnerEntities()
{
	typedef PlacedEntityBuilder::Param P;
	const std::vector<PlacedInRow> aEntities = {
	    {"AJetbikeSpawner", {P::Float("Trigger Distance", 30.0f)}, {72}},
	    {"AInkJet", {P::Float("Randomness", 3.0f)}, {}},
	    {"AInkJetSpawner", {}, {71}},
	    {"AInkJet", {P::Float("Randomness", -2.0f), P::Int("Reset", 1)}, {}},
	    {"ATankSpawner", {P::Int("NumTanksAvailable", 2)}, {71}},
	    {"ATankSpawner", {P::Int("NumTanksAvailable", -1)}, {99}},
	    {"AJetbikeSpawner", {}, {}},
	};
	return PlaceInARow(aEntities, 70, 6.0f, 8.0f);
}
// ---- End of the ink jets and vehicle spawners ----

// ---- Grass bombs and paint bots ----
// Grass bombs by score, with a shot, the boss's, with missing and badly ordered times, linked to
// the paint bot and a free id; paint bots of colour 0, 4 and out of range.
Bytes BombAndBotEntities()
{
	typedef PlacedEntityBuilder::Param P;
	const std::vector<P> vecTimes = {P::Float("Stop Player Time", 0.5f), P::Float("Start Transition Time", 1.0f),
	                                 P::Float("Trigger Time", 1.5f), P::Float("End Transition Time", 2.0f),
	                                 P::Float("Return To Game Time", 2.5f)};
	const std::vector<PlacedInRow> vecEntities = {
	    {"APropGrassBomb", vecTimes, {84, 99}},
	    {"APropGrassBomb", {P::Int("Required Score", 300), P::Int("Scripted Sequence", 2), P::Int("Camera Region", 1)}, {}},
	    {"APropGrassBomb", {P::Int("Trigger Boss Level Completion", 1), P::Float("Trigger Time", -4.0f),
	                        P::Float("Return To Game Time", 0.1f)}, {}},
	    {"ABigPaintBot", {P::Int("Colour", 0)}, {}},
	    {"ABigPaintBot", {P::Int("Colour", 4)}, {}},
	    {"ABigPaintBot", {P::Int("Colour", 250)}, {}},
	};
	return PlaceInARow(vecEntities, 80, 8.0f, -8.0f);
}
// ---- End of the grass bombs and paint bots ----

// Help triggers: a chain of two, one on request, a counted help point, a full-screen topic and one
// outside the table, an interaction zone and a voice-over trigger.
Bytes HelpEntities()
{
	typedef PlacedEntityBuilder::Param P;
	PlacedEntityBuilder oBuilder;
	const std::pair<const char*, std::vector<P>> aTriggers[] = {
	    {"APropTriggerHelp", {P::Int("LocaleID", 10), P::Int("HelpType", 0), P::Int("Speaker", 2)}},
	    {"APropTriggerHelp", {P::Int("STRING_ID", 11), P::Int("HelpType", 2), P::Int("TriggerType", 1)}},
	    {"APropTriggerHelp", {P::Int("HelpType", 4), P::Int("TriggerOnce", 1)}},
	    {"APropTriggerHelp", {P::Int("HelpType", 1), P::Int("Topic", 6)}},
	    {"APropTriggerHelp", {P::Int("HelpType", 1), P::Int("Topic", 99), P::Float("DisplayTime", -1.0f)}},
	    {"APropTriggerHudMessage", {P::Int("InteractionType", 0), P::Int("HelpType", 3)}},
	    {"APropTriggerVO", {P::Int("VO_ID", 4)}},
	};
	int32_t iID = 20;
	for (const auto& [szClass, rParams] : aTriggers) {
		PlacedEntityBuilder::Entity oTrigger;
		oTrigger.m_strClass = szClass;
		oTrigger.m_iID = iID;
		oTrigger.SetPosition(float(iID) * 2.0f, -1.0f, 4.0f);
		oTrigger.m_vecParams = rParams;
		oTrigger.m_vecTargets = {iID + 1, 0};
		oBuilder.m_vecEntities.push_back(oTrigger);
		iID++;
	}
	return oBuilder.Build().ToVRB();
}

// Cell files of the fuzz target's fixture terrain: material lists "m0".."m7" (the building's,
// "m1", with light maps), with and without meta materials of animated passes.
std::vector<Bytes> CellFiles()
{
	std::vector<Bytes> vecFiles;
	for (int iMetas : {0, 3}) {
		RecordImage oImage;
		for (int i = 0; i < iMetas; i++) TerrainBuilder::AddAnimatedMetaMaterial(oImage, "glow" + std::to_string(i));
		const char* aszNames[] = {"glow0", "window_a", "transp_b", "wall"};
		for (int iList = 0; iList < 8; iList++) {
			uint32_t uiList = oImage.AppendWord(4);
			oImage.AppendWord(0);
			oImage.AppendZeros(24);
			uint32_t uiEntries = oImage.AppendZeros(28 * 4);
			oImage.PatchPointer(uiList + 4, uiEntries);
			for (int e = 0; e < 4; e++) {
				uint32_t uiName = oImage.AppendText(aszNames[e]);
				oImage.Align(4);
				oImage.PatchPointer(uiEntries + 28 * e + 4, uiName);
				if (iList == 1) {
					uint32_t uiLightMap = oImage.AppendText("lm0");
					oImage.Align(4);
					oImage.PatchPointer(uiEntries + 28 * e + 8, uiLightMap);
				}
				oImage.PatchWord(uiEntries + 28 * e + 20, uint32_t(e));
			}
			oImage.Symbol("m" + std::to_string(iList), uiList);
		}
		vecFiles.push_back(oImage.ToVRB());
	}
	return vecFiles;
}

Bytes TerrainInput(const Bytes& a_rTerrain, const Bytes& a_rMP)
{
	uint32_t uiSize = uint32_t(a_rTerrain.size());
	Bytes vecInput(reinterpret_cast<uint8_t*>(&uiSize), reinterpret_cast<uint8_t*>(&uiSize) + 4);
	vecInput.insert(vecInput.end(), a_rTerrain.begin(), a_rTerrain.end());
	vecInput.insert(vecInput.end(), a_rMP.begin(), a_rMP.end());
	return vecInput;
}

// Containers of the level's render records: whole, with counts past their tables, cut short.
std::vector<Bytes> RenderRecordContainers()
{
	std::vector<Bytes> vecOut;
	LightingDataSpec oLighting;
	oLighting.m_vecAmbientScales = {1.0f, 0.75f, 0.5f};
	for (int32_t iCount : {LightingDataSpec::TABLE_COUNT, 0, 40, -3}) {
		oLighting.m_iCount = iCount;
		RecordImage oImage;
		WriteLightingData(oImage, oLighting);
		vecOut.push_back(oImage.ToVRB());
	}
	RecordImage oCut;
	oCut.AppendWord(0);
	const uint32_t uiRecord = WriteLightingData(oCut, LightingDataSpec());
	oCut.Truncate(uiRecord + 20);
	vecOut.push_back(oCut.ToVRB());
	return vecOut;
}

// Two length-prefixed files and the last one whole.
Bytes LevelPointsInput(const Bytes& a_rWaypoints, const Bytes& a_rZJump, const Bytes& a_rMarkers)
{
	Bytes vecInput;
	for (const Bytes* pFile : {&a_rWaypoints, &a_rZJump}) {
		const uint32_t uiSize = uint32_t(pFile->size());
		vecInput.insert(vecInput.end(), reinterpret_cast<const uint8_t*>(&uiSize), reinterpret_cast<const uint8_t*>(&uiSize) + 4);
		vecInput.insert(vecInput.end(), pFile->begin(), pFile->end());
	}
	vecInput.insert(vecInput.end(), a_rMarkers.begin(), a_rMarkers.end());
	return vecInput;
}

// The scoring container after its length, then a point-data block: the shipped table with
// starts, keyed respawn points and a gate camera; the table cut to 44 words; a point count past
// the records; no scoring symbol and no points.
std::vector<Bytes> LevelStatusSeeds()
{
	using VarenFormats::PointSpec;
	using VarenFormats::ScorePropertiesSpec;
	std::vector<PointSpec> vecPoints(6);
	const uint16_t auiTypes[] = {1, 1, 9, 13, 5, 14};
	for (size_t i = 0; i < vecPoints.size(); i++) {
		vecPoints[i].m_uiType = auiTypes[i];
		vecPoints[i].m_afPosition[0] = float(i) * 10.0f;
		vecPoints[i].m_iKey = i >= 2 && i <= 3 ? 5 : -1;
	}
	vecPoints[0].m_uiFlags = 1;
	auto Join = [](const ScorePropertiesSpec& a_rScoring, const std::vector<PointSpec>& a_rPoints, uint32_t a_uiCount) {
		VarenFormats::RecordImage oScoring;
		VarenFormats::WriteScoreProperties(oScoring, a_rScoring);
		VarenFormats::RecordImage oPoints;
		const uint32_t uiHeader = VarenFormats::WritePointData(oPoints, a_rPoints);
		if (a_uiCount != 0) oPoints.PatchWord(uiHeader + 4, a_uiCount);
		const Bytes vecScoring = oScoring.ToVRB();
		const Bytes vecPoints = oPoints.ToVRB();
		Bytes vecInput;
		const uint32_t uiSize = uint32_t(vecScoring.size());
		vecInput.insert(vecInput.end(), reinterpret_cast<const uint8_t*>(&uiSize), reinterpret_cast<const uint8_t*>(&uiSize) + 4);
		vecInput.insert(vecInput.end(), vecScoring.begin(), vecScoring.end());
		vecInput.insert(vecInput.end(), vecPoints.begin(), vecPoints.end());
		return vecInput;
	};
	const ScorePropertiesSpec oTable = VarenFormats::DefaultScoreProperties();
	ScorePropertiesSpec oShort = oTable;
	oShort.m_uiWrittenWords = 44;
	ScorePropertiesSpec oNoSymbol = oTable;
	oNoSymbol.m_bOmitSymbol = true;
	return {Join(oTable, vecPoints, 0), Join(oShort, vecPoints, 0), Join(oTable, vecPoints, 7), Join(oNoSymbol, {}, 0)};
}

// Challenge data after the sprint byte: one challenge of every kind, linked in a chain with an
// uber over two of them, timed and untimed, with boxes, regions and entities; the same in a
// sprint level; and a file whose uber names a GUID that is missing.
std::vector<Bytes> ChallengeSeeds()
{
	ChallengeDataSpec oSpec;
	for (int iKind = 0; iKind < CHALLENGEKIND_NUMOF; iKind++) {
		ChallengeSpec oChallenge;
		oChallenge.m_eKind = ChallengeKind(iKind);
		oChallenge.m_iGUID = 10 + iKind;
		oChallenge.m_afTransform = ChallengePlacement(float(iKind) * 20.0f, 0.0f, 0.0f, 2.0f);
		oChallenge.m_iTime = iKind % 2 == 0 ? int16_t(5) : int16_t(-1);
		oChallenge.m_vecTargets = {1, 2};
		oChallenge.m_vecTargetValues = {-1, 3};
		oChallenge.m_vecEntities = {100 + iKind};
		oChallenge.m_vecCameraRegions = {int16_t(iKind)};
		oSpec.m_vecChallenges.push_back(oChallenge);
	}
	oSpec.m_vecChallenges[CHALLENGEKIND_Paint].m_vecLinkedGUIDs = {10 + CHALLENGEKIND_ZJump};
	oSpec.m_vecChallenges[CHALLENGEKIND_Paint].m_vecTriggerBoxes = {ChallengeBoxSpec()};
	oSpec.m_vecChallenges[CHALLENGEKIND_Paint].m_iOutroShot = 3;
	oSpec.m_vecChallenges[CHALLENGEKIND_Race].m_aiWords = {1, 5, -1, -1};
	oSpec.m_vecChallenges[CHALLENGEKIND_Null].m_aiWords = {2, 0, 0, 0};
	oSpec.m_vecChallenges[CHALLENGEKIND_Civilian].m_vecLinkedGUIDs = {10 + CHALLENGEKIND_Car};
	oSpec.m_vecChallenges[CHALLENGEKIND_Uber].m_aiWords = {10 + CHALLENGEKIND_Civilian, 0, 0, 0};
	auto Seed = [](uint8_t a_uiSprint, const ChallengeDataSpec& a_rSpec) {
		RecordImage oImage;
		oImage.AppendWord(7);
		WriteChallengeData(oImage, a_rSpec);
		Bytes vecInput = {a_uiSprint};
		const Bytes vecFile = oImage.ToVRB();
		vecInput.insert(vecInput.end(), vecFile.begin(), vecFile.end());
		return vecInput;
	};
	ChallengeDataSpec oMissing = oSpec;
	oMissing.m_vecChallenges[CHALLENGEKIND_Uber].m_aiWords = {999, 0, 0, 0};
	return {Seed(0, oSpec), Seed(1, oSpec), Seed(0, oMissing), Seed(0, ChallengeDataSpec())};
}

// Waypoint files (a chain, a loop, a junction with back links and a set with a link out of it),
// each after its length and followed by the platform's control bytes: flags (ping-pong, loop,
// reset), start node, speed, frame count and frame times.
std::vector<Bytes> WaypointSetSeeds()
{
	using namespace VarenFormats;
	WaypointSetSpec oChain = MakeWaypointChain({{0, 0, 0}, {10, 0, 0}, {10, -5, 20}}, false);
	oChain.m_vecNodes[1].m_fWaitTime = -1.0f;
	WaypointSetSpec oLoop = MakeWaypointChain({{0, 0, 0}, {10, 0, 0}, {10, 0, 10}}, true);
	oLoop.m_uiFlags = 0x1;
	WaypointSetSpec oJunction = MakeWaypointChain({{0, 0, 0}, {5, 0, 0}, {10, 0, 0}, {5, 0, 5}}, false);
	oJunction.m_vecNodes[1].m_vecLinks = {{2}, {3}, {0, 0}};
	oJunction.m_vecNodes[1].m_uiFlags = 0x1;
	WaypointSetSpec oBroken = MakeWaypointChain({{0, 0, 0}, {1, 0, 0}}, false);
	oBroken.m_vecNodes[0].m_vecLinks.push_back({9});
	std::vector<Bytes> vecSeeds;
	for (uint32_t uiFlags : {0x14u, 0x4u, 0x8u, 0x200u}) {
		RecordImage oImage;
		WriteWaypoints(oImage, {oChain, oLoop, oJunction, oBroken});
		Bytes vecSeed = LevelPointsInput(oImage.ToVRB(), {}, {});
		vecSeed.resize(vecSeed.size() - 4);
		for (int iSet = 0; iSet < 4; iSet++) {
			const uint8_t aControls[] = {uint8_t(uiFlags), uint8_t(uiFlags >> 8), 0, 0, uint8_t(iSet), 0, 20, 40};
			vecSeed.insert(vecSeed.end(), aControls, aControls + sizeof(aControls));
			for (int i = 0; i < 40; i++) vecSeed.push_back(uint8_t(13 + 7 * i));
		}
		vecSeeds.push_back(vecSeed);
	}
	return vecSeeds;
}

// The camera regions', sets' and level shakes' files each after its length, then the shake
// templates' file.
Bytes CameraDataInput(std::initializer_list<Bytes> a_lstFiles, const Bytes& a_rTemplates)
{
	Bytes vecInput;
	for (const Bytes& rFile : a_lstFiles) {
		const uint32_t uiSize = uint32_t(rFile.size());
		vecInput.insert(vecInput.end(), reinterpret_cast<const uint8_t*>(&uiSize), reinterpret_cast<const uint8_t*>(&uiSize) + 4);
		vecInput.insert(vecInput.end(), rFile.begin(), rFile.end());
	}
	vecInput.insert(vecInput.end(), a_rTemplates.begin(), a_rTemplates.end());
	return vecInput;
}

// Environment files: two records with both ambient effects and a sky space, one record alone,
// and records that name an effect no one loaded.
std::vector<Bytes> EnvFXFiles()
{
	using VarenFormats::EnvFXWriter;
	EnvFXWriter::Record oGrey;
	for (uint32_t i = 0; i < EnvFXWriter::NUM_FLOATS; i++) oGrey.m_afValues[i] = float(i % 17) * 15.0f;
	oGrey.m_strEffect = "rain";
	EnvFXWriter::Record oBright = oGrey;
	oBright.m_afValues[20] = 255.0f;
	oBright.m_strEffect = "sun";
	EnvFXWriter oTwo;
	oTwo.m_vecRecords = {oGrey, oBright};
	oTwo.m_bSkySpace = true;
	oTwo.m_afSkySpace = {3.0f, 1.5f, 0.0f, 1.0f, 2.0f, 3.0f};
	EnvFXWriter oOne;
	oOne.m_vecRecords = {oGrey};
	EnvFXWriter oUnknown = oTwo;
	oUnknown.m_vecRecords[1].m_strEffect = "nothing";
	oUnknown.m_bSkySpace = false;
	return {oTwo.Finish(), oOne.Finish(), oUnknown.Finish()};
}

// FX containers: one composition using every command kind, one looping with bone-attached
// effects, one with more models and effects than an instance holds, and a container without
// the "FXData" marker.
std::vector<Bytes> FXContainers()
{
	using VarenFormats::FXDataWriter;
	auto F = [](float a_fValue) { return FXDataWriter::Float(a_fValue); };
	auto Cmd = [](float a_fStart, int a_iKind, std::vector<uint32_t> a_vecParams, int a_iBone = -1) {
		return FXDataWriter::Command{a_fStart, int16_t(a_iKind), uint8_t(a_iKind % 2), std::move(a_vecParams), a_iBone, "Bone1"};
	};
	std::vector<FXDataWriter::Command> vecAll;
	for (int iKind = 0; iKind < 31; iKind++) {
		const float fStart = 0.05f * float(iKind);
		if (iKind == 15 || iKind == 25) vecAll.push_back(Cmd(fStart, iKind, {0, 0, 1}, 1));
		else if (iKind == 17) vecAll.push_back(Cmd(fStart, iKind, {0, 0, 1, F(0.5f)}, 1));
		else if (iKind == 6 || iKind == 27) vecAll.push_back(Cmd(fStart, iKind, {1, F(1), F(1), F(1), F(2), F(2), F(2), F(0.5f)}));
		else vecAll.push_back(Cmd(fStart, iKind, {uint32_t(iKind % 2), F(1), F(2), F(0.5f)}));
	}
	FXDataWriter oAll;
	oAll.Add({"all", {"a.vrb", "b.vrb"}, {"spark", "smoke"}, vecAll});
	FXDataWriter oLoop;
	oLoop.Add({"loop", {"hero.vrb"}, {"spark"},
	           {Cmd(0, 19, {}), Cmd(0.1f, 25, {0, 0, 0}, 1), Cmd(0.2f, 16, {0, F(0.3f)}), Cmd(0.4f, 26, {0}),
	            Cmd(0.5f, 20, {})}});
	oLoop.Add({"spin", {"hero.vrb"}, {}, {Cmd(0, 0, {0}), Cmd(0, 22, {0, F(1)}), Cmd(0.2f, 2, {0, F(1), F(0), F(0)})}});
	FXDataWriter oCrowded;
	oCrowded.Add({"crowded", std::vector<std::string>(12, "x.vrb"), std::vector<std::string>(7, "spark"),
	              {Cmd(0, 0, {11}), Cmd(0, 14, {6}), Cmd(0, 20, {})}});
	return {oAll.Finish(), oLoop.Finish(), oCrowded.Finish(), oAll.Finish(false)};
}

// A model's collision block: a stone floor with a water triangle, a render patch, a box on a
// bone and a world mesh.
void AddCollisionModels(RecordImage& a_rImage)
{
	CollisionModelBuilder oModels;
	CollisionModelBuilder::Model oFloor = CollisionModelBuilder::Square(6.0f, 0.0f, "stone");
	oFloor.m_vecMaterials = {"stone", "water"};
	oFloor.m_vecTriangleMaterials = {0, 1};
	const float afHalf[3] = {0.5f, 1.5f, 0.75f};
	const float afCentre[3] = {0, -1.5f, 0};
	CollisionModelBuilder::Model oBoneBox = CollisionModelBuilder::Box(afHalf, afCentre, "metal");
	oBoneBox.m_iBone = 2;
	CollisionModelBuilder::Model oWorld = CollisionModelBuilder::Square(2.0f, -3.0f, "grass");
	oWorld.m_uiMeshKind = CollisionModelBuilder::MESHKIND_WORLD;
	oModels.m_vecModels = {oFloor, CollisionModelBuilder::Square(6.0f, -0.1f, "decal"), oBoneBox, oWorld};
	oModels.Build(a_rImage);
}

// Every shape kind, motion and mover record, and a constraint of each kind between them.
void AddCollisionDescriptions(RecordImage& a_rImage)
{
	typedef CollisionDescBuilder::Shape Shape;
	CollisionDescBuilder oDescriptions;
	CollisionDescBuilder::Description oStatic;
	oStatic.m_vecShapes = {Shape::Box(1, 2, 3), Shape::Sphere(0.5f)};
	oStatic.m_vecShapes[1].m_bMatrix = true;
	oStatic.m_vecShapes[1].m_afMatrix[12] = 2.0f;
	CollisionDescBuilder::Description oDynamic;
	oDynamic.m_vecShapes = {Shape::Capsule(0.5f, 2.0f), Shape::Cylinder(0.4f, 1.0f)};
	oDynamic.m_uiLayer = 0x040;
	oDynamic.m_bMotion = true;
	oDynamic.m_oMotion.m_fMass = 10.0f;
	oDynamic.m_bMoverParams = true;
	oDynamic.m_oMoverParams.m_iHitSize = 2;
	oDynamic.m_oMoverParams.m_iRespawn = 1;
	oDynamic.m_oMoverParams.m_fRespawnTime = 5.0f;
	CollisionDescBuilder::Description oKeyframed = oStatic;
	oKeyframed.m_bMotion = true;
	oKeyframed.m_oMotion.m_iKind = 1;
	CollisionDescBuilder::Description oMesh;
	oMesh.m_vecShapes = {Shape::Mesh(CollisionDescBuilder::MESH_MAY_HOLD_RENDER)};
	oMesh.m_uiLayer = 0x009;
	oMesh.m_bLocal = false;
	oDescriptions.m_vecDescriptions = {oStatic, oDynamic, oKeyframed, oMesh};
	for (int32_t iType = 7; iType <= 10; iType++) {
		CollisionDescBuilder::Constraint oConstraint;
		oConstraint.m_iType = iType;
		oConstraint.m_iFirst = iType % 2;
		oConstraint.m_iSecond = 2;
		oConstraint.m_afSecondPoint[1] = -2.0f;
		oConstraint.m_afLimits[1] = -1.0f;
		oConstraint.m_afLimits[0] = 1.0f;
		oConstraint.m_bMotor = iType >= 9;
		oConstraint.m_oMotor.m_iKind = iType == 9 ? 14 : 13;
		oConstraint.m_oMotor.m_fValue = 100.0f;
		oConstraint.m_oMotor.m_aAttachments[0] = {1, 2, 1.0f, 0.2f, 0.4f, 1};
		oDescriptions.m_vecConstraints.push_back(oConstraint);
	}
	oDescriptions.Build(a_rImage);
}

// An entity type's physics description (84 bytes) and a collision parameter of a_rShapes
// {code, values}, each shape at its own matrix.
void AddEntityPhysics(RecordImage& a_rImage, const std::vector<std::pair<int32_t, std::vector<float>>>& a_rShapes)
{
	a_rImage.Align(4);
	const uint32_t uiDescription = a_rImage.AppendZeros(84);
	a_rImage.PatchFloat(uiDescription + 8, 20.0f);
	a_rImage.PatchWord(uiDescription + 72, 2);
	a_rImage.Symbol("EntityDescription", uiDescription);
	std::vector<uint32_t> vecShapes;
	const float afMatrix[16] = {1, 0, 0, 0, 0, 0, 1, 0, 0, -1, 0, 0, 0, -1, 0, 1};
	for (const auto& [iCode, vecValues] : a_rShapes) {
		const uint32_t uiMatrix = a_rImage.AppendFloats(afMatrix, 16);
		vecShapes.push_back(a_rImage.AppendWord(uint32_t(iCode)));
		a_rImage.AppendPointer(uiMatrix);
		for (size_t i = 0; i < 3; i++) a_rImage.AppendFloat(i < vecValues.size() ? vecValues[i] : 0.0f);
	}
	const uint32_t uiList = a_rImage.Size();
	for (uint32_t uiShape : vecShapes) a_rImage.AppendPointer(uiShape);
	const uint32_t uiPhysics = a_rImage.AppendWord(0);
	for (uint32_t uiWord : {0u, 0u, 0u, 0x81u | 0x4u, 0x10u}) a_rImage.AppendWord(uiWord);
	a_rImage.AppendWord(uint32_t(vecShapes.size()));
	a_rImage.AppendPointer(vecShapes.empty() ? RecordImage::NULL_TARGET : uiList);
	a_rImage.Symbol("Physics", uiPhysics);
}

std::vector<Bytes> CollisionInputs()
{
	RecordImage oAll;
	AddCollisionModels(oAll);
	AddCollisionDescriptions(oAll);
	AddEntityPhysics(oAll, {{3, {0.5f, 2.0f}}, {5, {1, 1, 1}}});
	oAll.Symbol("Flags", oAll.AppendWord(0x80 | 0x20000));
	RecordImage oDescriptions;
	AddCollisionDescriptions(oDescriptions);
	RecordImage oModels;
	AddCollisionModels(oModels);
	oModels.Symbol("Flags", oModels.AppendWord(0x20));
	RecordImage oEntity;
	AddEntityPhysics(oEntity, {{2, {1.0f}}});
	return {oAll.ToVRB(), oDescriptions.ToVRB(), oModels.ToVRB(), oEntity.ToVRB()};
}

// Containers of skinned models: textures, meta materials with skin settings (every UV function,
// four passes, alpha formats) and models of two LODs whose meshes share a material.
std::vector<Bytes> SkinModels()
{
	typedef SkinModelWriter::Vertex V;
	auto Vertex = [](float a_fX, float a_fY, int a_iSlot) {
		return V{{a_fX, a_fY, 0.5f}, {0, 0, -1}, {255, 0, 0, 0}, {uint8_t(3 * a_iSlot), 0, 0, 0}, {a_fX, a_fY}, 0xFFFFFFFF};
	};
	auto Quad = [&](const std::string& a_strMaterial, int a_iBones) {
		ModelWriter::MeshDesc oMesh;
		oMesh.m_uiSubMeshCount = 1;
		oMesh.m_uiBoneCount = uint32_t(a_iBones);
		oMesh.m_strMaterial = a_strMaterial;
		oMesh.m_vecVertices = SkinModelWriter::Vertices({Vertex(0, 0, 0), Vertex(0, 1, a_iBones - 1),
		                                                 Vertex(1, 1, 0), Vertex(1, 0, a_iBones - 1)});
		oMesh.m_vecIndices = {0, 1, 2, 0, 2, 3};
		return oMesh;
	};
	auto Pass = [](int a_iTevMode, const std::string& a_strTexture, int a_iFunction, int a_iModeU, float a_fRate) {
		SkinModelWriter::Pass oPass;
		oPass.m_iTevMode = a_iTevMode;
		oPass.m_strTexture = a_strTexture;
		oPass.m_iUVFunction = a_iFunction;
		oPass.m_iModeU = a_iModeU;
		oPass.m_iModeV = a_iFunction == 2 || a_iFunction == 3 ? 2 : a_iModeU;
		oPass.m_fRateU = a_fRate;
		oPass.m_fAmplitudeU = 0.5f;
		oPass.m_fRateV = a_fRate;
		oPass.m_fAmplitudeV = 0.25f;
		return oPass;
	};
	std::vector<Bytes> vecFiles;
	for (int iVariant = 0; iVariant < 3; iVariant++) {
		SkinModelWriter oWriter;
		oWriter.AddTexture(SkinModelWriter::Solid("stone", 0xFF808080));
		SkinModelWriter::Texture oGlass = SkinModelWriter::Solid("glass", 0x80FFFFFF);
		oGlass.m_uiFormat = iVariant == 1 ? SkinModelWriter::FORMAT_BC3 : SkinModelWriter::FORMAT_R8G8B8A8;
		oGlass.m_uiFlags = SkinModelWriter::TEXTURE_FLAG_ALPHA;
		oWriter.AddTexture(oGlass);
		SkinModelWriter::Material oPainted;
		oPainted.m_strName = "painted";
		oPainted.m_iOrderTable = 3 + iVariant;
		oPainted.m_uiBlend = uint32_t(iVariant);
		oPainted.m_vecTextures = {"stone", "glass"};
		oPainted.m_vecPasses = {Pass(0, "stone", 1, 1 + iVariant, 2.0f), Pass(1, "glass", 2, 4, 10.0f),
		                        Pass(2, "glass", 4, 0, 0.0f), Pass(12, "stone", 3, 2, 5.0f)};
		oPainted.m_vecPasses.resize(size_t(4 - iVariant));
		oWriter.AddMaterial(oPainted);
		SkinModelWriter::Material oPlain;
		oPlain.m_strName = "plain";
		oPlain.m_uiFlags = 0;
		oPlain.m_vecTextures = {"stone"};
		oWriter.AddMaterial(oPlain);
		oWriter.Models().SetModelName("crate");
		ModelWriter::LODDesc oNear;
		oNear.m_vecMeshes = {Quad("painted", 2), Quad("painted", 1), Quad("plain", 1)};
		ModelWriter::LODDesc oFar;
		oFar.m_vecMeshes = {Quad("painted", 1)};
		oWriter.Models().Model({oNear, oFar});
		vecFiles.push_back(oWriter.Finish());
	}
	return vecFiles;
}

// Decal geometry: a floor wholly under the decal, a floor meeting a wall, a step, and a
// crowd of small triangles around the centre.
std::vector<Bytes> DecalSoups()
{
	auto Put = [](Bytes& a_rBytes, std::initializer_list<float> a_lValues) {
		for (float fValue : a_lValues) {
			const uint8_t* pBytes = reinterpret_cast<const uint8_t*>(&fValue);
			a_rBytes.insert(a_rBytes.end(), pBytes, pBytes + sizeof(fValue));
		}
	};
	auto Header = [&](float a_fX, float a_fY, float a_fZ, float a_fSize) {
		Bytes vecBytes;
		Put(vecBytes, {a_fX, a_fY, a_fZ, a_fSize, 0.7f});
		vecBytes.push_back(1);
		vecBytes.push_back(1);
		return vecBytes;
	};
	auto Triangle = [&](Bytes& a_rBytes, std::initializer_list<float> a_lCornersAndNormal) {
		Put(a_rBytes, a_lCornersAndNormal);
		a_rBytes.push_back(1);
	};
	Bytes vecFloor = Header(0, 1, 0, 1);
	Triangle(vecFloor, {-5, 0, -5, 5, 0, -5, 5, 0, 5, 0, 1, 0});
	Triangle(vecFloor, {-5, 0, -5, 5, 0, 5, -5, 0, 5, 0, 1, 0});
	Bytes vecEdge = Header(0.5f, 0.5f, 0, 1);
	Triangle(vecEdge, {-5, 0, -5, 1, 0, -5, 1, 0, 5, 0, 1, 0});
	Triangle(vecEdge, {1, 0, -5, 1, 5, -5, 1, 5, 5, -1, 0, 0});
	Bytes vecStep = Header(0, 1, 0, 1);
	Triangle(vecStep, {-5, 0, -5, 0, 0, -5, 0, 0, 5, 0, 1, 0});
	Triangle(vecStep, {0, 0.5f, -5, 5, 0.5f, -5, 5, 0.5f, 5, 0, 1, 0});
	Bytes vecCrowd = Header(0, 1, 0, 1);
	for (int i = 0; i < 30; i++) {
		const float f = 0.1f * float(i % 10) - 0.5f;
		Triangle(vecCrowd, {f, 0, -2, f + 3, 0, 0.3f * f, f, 0, 2, 0.1f * float(i % 3), 1, 0.2f * float(i % 4)});
	}
	return {vecFloor, vecEdge, vecStep, vecCrowd};
}

// fuzz_enemy_data's inputs: a split byte, an enemy class record and the manager's record, whole
// and cut short.
std::vector<Bytes> EnemyDataInputs()
{
	std::vector<Bytes> vecInputs;
	for (const uint32_t uiClassBytes : {VarenFormats::EnemyData::RECORD_SIZE, 100u}) {
		VarenFormats::RecordImage oClass;
		VarenFormats::EnemyData oData;
		oData.m_strClass = "AFuzzEnemy";
		oData.m_bHalfExtents = false;
		const uint32_t uiRecord = VarenFormats::WriteEnemyData(oClass, "ASooty_Baton", oData);
		VarenFormats::RecordImage oManager;
		VarenFormats::WriteEnemyManagerData(oManager, VarenFormats::EnemyManagerData());
		Bytes vecInput(1, 0);
		vecInput.insert(vecInput.end(), oClass.Data().begin() + uiRecord, oClass.Data().begin() + uiRecord + uiClassBytes);
		vecInput.insert(vecInput.end(), oManager.Data().begin(), oManager.Data().end());
		vecInput[0] = uint8_t((uiClassBytes * 255 + vecInput.size() - 2) / (vecInput.size() - 1));
		vecInputs.push_back(vecInput);
	}
	return vecInputs;
}

// A switch byte, then a turret bullet's record (lobbed or not, with a splash or not) whole or cut.
std::vector<Bytes> ProjectileDataInputs()
{
	std::vector<Bytes> vecInputs;
	const std::pair<float, float> aShapes[] = {{-1.0f, 0.0f}, {0.785f, 3.0f}};
	uint8_t uiSwitches = 0;
	for (const auto& [fLob, fSplash] : aShapes) {
		for (const uint32_t uiBytes : {VarenFormats::ProjectileData::RECORD_SIZE, 40u}) {
			VarenFormats::RecordImage oImage;
			VarenFormats::ProjectileData oData;
			oData.m_fLobAngle = fLob;
			oData.m_fSplashRadius = fSplash;
			const uint32_t uiRecord = VarenFormats::WriteProjectileData(oImage, "bullet", oData);
			Bytes vecInput(1, uiSwitches++);
			vecInput.insert(vecInput.end(), oImage.Data().begin() + uiRecord, oImage.Data().begin() + uiRecord + uiBytes);
			vecInputs.push_back(vecInput);
		}
	}
	return vecInputs;
}

// The template container after its length, then the object container: a lift (touch, counter,
// signals, keyframe play, timed moves and turns) with a switch linked to it; a template that
// runs every action number with its argument block, on an object without components; objects
// naming no template.
std::vector<Bytes> IOTemplateSeeds()
{
	IOTemplateSpec oLift;
	oLift.m_strName = "lift";
	IOEventSpec oLoaded;
	oLoaded.m_iEvent = 0;
	oLoaded.m_oParameters = IOStateBlock(10, 0, 1.5f, true, true);
	IOEventSpec oTouch;
	oTouch.m_iEvent = 4;
	oTouch.m_fCooldown = 1.0f;
	oTouch.m_vecActions = {
	    {68, 0.0f, IOBlockSpec().Int(1).Int(0).Int(2).Int(2)},
	    {19, 0.25f, IOBlockSpec().Int(1)},
	    {12, 0.0f, IOBlockSpec().Int(1).Int(0)},
	    {60, 0.0f, IOBlockSpec().Float(2).Float(0).Float(0).Float(4).Int(0).Float(0).Float(0).Float(1).Int(0).Int(0).Int(1)},
	    {59, 0.0f, IOBlockSpec().Float(1).Float(90).Int(0).Int(2).Int(0).Float(0).Float(0).Int(0).Int(0).Int(0).Int(5)},
	};
	IOEventSpec oCounter;
	oCounter.m_iEvent = 20;
	oCounter.m_oParameters = IOBlockSpec().Int(2);
	oCounter.m_vecActions = {{13, 0.0f, IOBlockSpec().Int(0).Int(0)}, {39, 0.5f, IOBlockSpec().Int(1).Float(6).Float(10).Float(0.5f).Float(1).Float(0.2f)}};
	IOEventSpec oSignal;
	oSignal.m_iEvent = 12;
	oSignal.m_iUseFlagCondition = 1;
	oSignal.m_iFlagCondition = 4;
	oSignal.m_vecActions = {{23, 0.0f, IOBlockSpec().Int(0).Int(1)}, {62, 0.0f, IOBlockSpec().Float(1).Float(0)}};
	IOEventSpec oReset;
	oReset.m_iEvent = 48;
	oReset.m_oParameters = IOStateBlock(10, 0, 0.0f, true, true);
	oLift.m_vecEvents = {oLoaded, oTouch, oCounter, oSignal, oReset};

	IOTemplateSpec oEvery;
	oEvery.m_strName = "every";
	IOEventSpec oAll;
	oAll.m_iEvent = 4;
	for (int32_t iAction = 0; iAction < 79; iAction++) {
		IOActionSpec oAction;
		oAction.m_iAction = iAction;
		oAction.m_fDelay = iAction % 5 == 0 ? 0.5f : 0.0f;
		if (iAction == 27) oAction.m_oArguments.Text("walk");
		else if (iAction == 28) oAction.m_oArguments.Int(0).Int(0).Text("sparks").Int(1).Int(1);
		else
			for (int i = 0; i < 13; i++) oAction.m_oArguments.Int(i == 0 ? 1 : 0);
		oAll.m_vecActions.push_back(oAction);
	}
	oEvery.m_vecEvents = {oAll};

	IOKeyframeSpec oRise;
	oRise.m_strSymbol = "lift_rise";
	oRise.m_fLength = 2.0f;
	oRise.m_vecTracks.resize(1);
	oRise.m_vecTracks[0].m_iEntityId = 1;
	oRise.m_vecTracks[0].m_fEndTime = 2.0f;
	oRise.m_vecTracks[0].m_vecChannels.resize(1);
	oRise.m_vecTracks[0].m_vecChannels[0].m_vecKeys.resize(2);
	oRise.m_vecTracks[0].m_vecChannels[0].m_vecKeys[1].m_fTime = 2.0f;
	oRise.m_vecTracks[0].m_vecChannels[0].m_vecKeys[1].m_afTransform[13] = 4.0f;
	IOObjectSpec oLiftObject;
	oLiftObject.m_iId = 1;
	oLiftObject.m_strName = "lift";
	oLiftObject.m_strTemplate = "lift.vrb";
	oLiftObject.m_vecLinks = {{1, 2, {2}}, {2, 1, {2, -1}}};
	oLiftObject.m_vecComponents = {IOCollisionComponent(1), IOMeshComponent(""), IOKeyframeComponent("lift_rise")};
	IOObjectSpec oSwitch;
	oSwitch.m_iId = 2;
	oSwitch.m_strName = "switch";
	oSwitch.m_strTemplate = "every";
	oSwitch.m_vecLinks = {{0, 12, {1}}, {0, 68, {1}}};
	IOObjectSpec oPlain;
	oPlain.m_iId = 3;
	oPlain.m_strName = "plain";
	oPlain.m_vecComponents = {IOKeyframeComponent("lift_rise"), {2, IOBlockSpec().Int(7)}};

	auto Join = [](const std::vector<IOTemplateSpec>& a_rTemplates, const IOObjectsSpec& a_rObjects) {
		RecordImage oTemplates;
		for (const IOTemplateSpec& rTemplate : a_rTemplates) WriteIOTemplate(oTemplates, rTemplate);
		RecordImage oObjects;
		WriteIOObjects(oObjects, a_rObjects);
		return TerrainInput(oTemplates.ToVRB(), oObjects.ToVRB());
	};
	return {Join({oLift, oEvery}, IOObjectsSpec{{oLiftObject, oSwitch}, {oRise}}),
	        Join({oEvery}, IOObjectsSpec{{oSwitch, oPlain}, {oRise}}),
	        Join({}, IOObjectsSpec{{oPlain}, {oRise}})};
}

// fuzz_xui_shapes' inputs: a spline-step byte, the scale (two 8.8 numbers), then figure point
// records of 14 bytes (anchor, handle after, handle before the next anchor, in sixteenths of a
// pixel, a curved byte and a spare one), little-endian as they lie in memory.
std::vector<Bytes> XUIShapeSeeds()
{
	typedef std::vector<std::array<float, 6>> Outline;
	const auto fnSeed = [](uint8_t a_uiSteps, const Outline& a_rPoints) {
		Bytes vecSeed = {a_uiSteps, 0x00, 0x01, 0x80, 0x01};
		for (const std::array<float, 6>& rPoint : a_rPoints) {
			for (float fValue : rPoint) {
				const int16_t iUnits = int16_t(fValue * 16.0f);
				vecSeed.push_back(uint8_t(iUnits & 0xFF));
				vecSeed.push_back(uint8_t(uint16_t(iUnits) >> 8));
			}
			const bool bCurved = rPoint[0] != rPoint[2] || rPoint[1] != rPoint[3];
			vecSeed.push_back(bCurved ? 1 : 0);
			vecSeed.push_back(0);
		}
		return vecSeed;
	};
	const auto fnPolygon = [](const std::vector<std::pair<float, float>>& a_rCorners) {
		Outline vecOutline;
		for (size_t i = 0; i < a_rCorners.size(); ++i) {
			const auto& rCurr = a_rCorners[i];
			const auto& rNext = a_rCorners[(i + 1) % a_rCorners.size()];
			vecOutline.push_back({rCurr.first, rCurr.second, rCurr.first, rCurr.second, rNext.first, rNext.second});
		}
		return vecOutline;
	};
	Outline vecRound;
	for (int i = 0; i < 8; ++i) {
		const float fA = float(i) * 0.785398f;
		const float fB = float(i + 1) * 0.785398f;
		vecRound.push_back({100 + 90 * std::cos(fA), 100 + 90 * std::sin(fA), 100 + 100 * std::cos(fA + 0.3f),
		                    100 + 100 * std::sin(fA + 0.3f), 100 + 100 * std::cos(fB - 0.3f), 100 + 100 * std::sin(fB - 0.3f)});
	}
	return {fnSeed(4, fnPolygon({{0, 0}, {10, 0}, {10, 10}, {0, 10}})),
	        fnSeed(19, vecRound),
	        fnSeed(4, fnPolygon({{0, 0}, {10, 10}, {10, 0}, {0, 10}})),
	        fnSeed(4, fnPolygon({{0, 0}, {200, 1}, {0, 2}})),
	        fnSeed(4, fnPolygon({{4, 1}, {1, 3}, {0, 2}, {4, 1}, {1, 3}, {0, 2}})),
	        fnSeed(4, fnPolygon({{110, 110}, {100, 110}, {100, 100}, {110, 100}, {105, 90}}))};
}

// An event project with every kind of event field, and its bank of WAV and Ogg tones.
const char* const kKitCorpusDescription = R"(project Plom07
category music
category INGAME volume=0.7
bank Plom07_SFX.fsb
sound beep hz=880 ms=20
sound hum wave=square hz=110 ms=15 channels=2 rate=11025
sound pad hz=330 ms=40 codec=ogg
group SFX/FRONT_END
event press sample=Plom07_SFX.fsb:beep category=INGAME
event back sample=Plom07_SFX.fsb:beep sample=Plom07_SFX.fsb:hum volume=0.5 pitch=2
group SFX/LEVELS/ABYSS
event wind loop=1 3d=2,80 maxplay=4 category=music param=load,0,100 param=speed,-1,1 fadeout=750
group EMPTY
)";

VarenFormats::KitPackProject KitCorpusProject()
{
	VarenFormats::KitPackProject oProject;
	std::string strError;
	if (!VarenFormats::ParseKitPackText(kKitCorpusDescription, oProject, strError))
		fprintf(stderr, "kit description: %s\n", strError.c_str());
	return oProject;
}

bool Write(const std::filesystem::path& a_rPath, const Bytes& a_rBytes)
{
	if (VSFBuilder::WriteFile(a_rPath.string(), a_rBytes))
		return true;
	fprintf(stderr, "cannot write %s\n", a_rPath.c_str());
	return false;
}

// fuzz_xui_records' inputs: the sizes of the string, vector and rotation sections (u16 each,
// big-endian), the sections, then one object block: generated trees of a few sizes (one with
// timelines), a block with named frames below a text block, one whose child count runs past its
// bytes, a text and a figure whose points follow the block, and two linked controls.
std::vector<Bytes> XUIRecordSeeds()
{
	const auto fnSeed = [](const XURTables& a_rTables, const XURBlockSpec& a_rBlock) {
		XURBytes oSeed;
		const Bytes vecSections[] = {a_rTables.StringSection(), a_rTables.VectorSection(), a_rTables.QuaternionSection()};
		for (const Bytes& rSection : vecSections) oSeed.U16(uint16_t(rSection.size()));
		for (const Bytes& rSection : vecSections) oSeed.Append(rSection);
		oSeed.Append(WriteBlock(a_rBlock));
		return oSeed.Get();
	};
	std::vector<Bytes> vecSeeds;
	for (int iBlocks : {1, 6, 40}) {
		XURTables oTables;
		// Element-level blocks: scene blocks carry levels of their own (the scene seed below).
		const std::vector<uint16_t> vecTypes = {oTables.String(u"XuiCanvas"), oTables.String(u"XuiGroup"),
		                                        oTables.String(u"XuiText")};
		vecSeeds.push_back(fnSeed(oTables, GenerateXURTree(oTables, vecTypes, uint32_t(iBlocks), iBlocks, 8)));
	}
	{
		// Element records only, so that generated timelines address their element level.
		XURTables oTables;
		const std::vector<uint16_t> vecTypes = {oTables.String(u"XuiCanvas"), oTables.String(u"XuiGroup")};
		vecSeeds.push_back(fnSeed(oTables, GenerateXURTree(oTables, vecTypes, 60, 60, 8, true)));
	}
	XURTables oTables;
	XURBlockSpec oRoot;
	oRoot.m_uiType = oTables.String(u"XuiCanvas");
	oRoot.m_vecLevels.push_back(MakeElementLevel({.m_oId = oTables.String(u"Root"), .m_oOpacity = 0.5f}));
	XURBlockSpec oScene = oRoot;
	oScene.m_uiType = oTables.String(u"XuiScene");
	oScene.m_vecNamedFrames = {{oTables.String(u"Normal"), 0, 0, 0}, {oTables.String(u"EndNormal"), 30, 1, 0}};
	oScene.m_vecChildren.push_back(oRoot);
	oScene.m_vecChildren[0].m_uiType = oTables.String(u"XuiText");
	oRoot.m_vecChildren.push_back(oScene);
	vecSeeds.push_back(fnSeed(oTables, oRoot));
	oRoot.m_oChildCount = 200;
	vecSeeds.push_back(fnSeed(oTables, oRoot));

	// A text and a figure below a canvas; the figure's points follow the block, where the
	// custom data (the bytes after the sections) has them at the block's size.
	XURTables oFigureTables;
	XURBlockSpec oCanvas;
	oCanvas.m_uiType = oFigureTables.String(u"XuiCanvas");
	oCanvas.m_vecLevels.push_back(MakeElementLevel({}));
	XURBlockSpec oText = oCanvas;
	oText.m_uiType = oFigureTables.String(u"XuiText");
	oText.m_vecLevels.push_back(VarenFormats::MakeTextLevel(
	    {.m_oText = oFigureTables.String(u"Score"), .m_oPointSize = 24.7f, .m_oFont = oFigureTables.String(u"My Font"), .m_oTextStyle = 0x1401}));
	XURBlockSpec oFigure = oCanvas;
	oFigure.m_uiType = oFigureTables.String(u"XuiFigure");
	VarenFormats::XURFigureSpec oShape{
	    .m_oStroke = VarenFormats::XURStrokeSpec{.m_oWidth = 2.0f, .m_oColour = 0xFF00FF00},
	    .m_oFill = VarenFormats::XURFillSpec{.m_oFillType = 3, .m_oGradient = VarenFormats::XURGradientSpec{
	        .m_oRadial = 1, .m_oNumStops = 2, .m_oColours = std::vector<uint32_t>{0xFFFF0000, 0xFF0000FF},
	        .m_oPositions = std::vector<float>{0.0f, 1.0f}}},
	    .m_oClosed = 1,
	    .m_oPointsOffset = 0};
	oFigure.m_vecLevels.push_back(VarenFormats::MakeFigureLevel(oShape, 1));
	// A text presenter (every property) and a video element naming a movie.
	XURBlockSpec oPresenter = oCanvas;
	oPresenter.m_uiType = oFigureTables.String(u"XuiTextPresenter");
	VarenFormats::XURLevelSpec oPresenterLevel{.m_bPresent = true, .m_uiMask = 0x7F};
	oPresenterLevel.m_oValues.U32(0xFF102030).U32(0x80000000).Float(14.0f).U16(oFigureTables.String(u"Arial Black"));
	oPresenterLevel.m_oValues.U32(0x1411).U32(2).U32(1);
	oPresenter.m_vecLevels.push_back(oPresenterLevel);
	XURBlockSpec oVideo = oCanvas;
	oVideo.m_uiType = oFigureTables.String(u"XuiVideo");
	VarenFormats::XURLevelSpec oVideoLevel{.m_bPresent = true, .m_uiMask = 0x1F};
	oVideoLevel.m_oValues.U16(oFigureTables.String(u"intro")).U32(0).U8(1).U8(1).Float(-12.0f);
	oVideo.m_vecLevels.push_back(oVideoLevel);
	oCanvas.m_vecChildren = {oText, oFigure, oPresenter, oVideo};
	oShape.m_oPointsOffset = uint32_t(WriteBlock(oCanvas).size());
	oCanvas.m_vecChildren[1].m_vecLevels[1] = VarenFormats::MakeFigureLevel(oShape, 1);
	Bytes vecFigureSeed = fnSeed(oFigureTables, oCanvas);
	const Bytes vecPoints = VarenFormats::MakeFigurePoints(
	    40.0f, 40.0f, VarenFormats::FigurePolygon({{0.0f, 0.0f}, {40.0f, 0.0f}, {40.0f, 40.0f}, {0.0f, 40.0f}}));
	vecFigureSeed.insert(vecFigureSeed.end(), vecPoints.begin(), vecPoints.end());
	vecSeeds.push_back(vecFigureSeed);

	// A scene below a canvas with its default focus, a transition name and named transition
	// frames, holding two controls linked up and down.
	XURTables oSceneTables;
	XURBlockSpec oSceneCanvas;
	oSceneCanvas.m_uiType = oSceneTables.String(u"XuiCanvas");
	oSceneCanvas.m_vecLevels.push_back(MakeElementLevel({}));
	XURBlockSpec oMenu;
	oMenu.m_uiType = oSceneTables.String(u"XuiScene");
	oMenu.m_vecLevels.push_back(MakeElementLevel({.m_oId = oSceneTables.String(u"Menu")}));
	oMenu.m_vecLevels.push_back(XURLevelSpec{.m_bPresent = true, .m_uiMask = 0, .m_uiMaskBytes = 2});
	XURLevelSpec oSceneLevel{.m_bPresent = true, .m_uiMask = 0x45, .m_uiMaskBytes = 1};
	oSceneLevel.m_oValues.U16(oSceneTables.String(u"Down")).U16(oSceneTables.String(u"FadeIn")).U8(1);
	oMenu.m_vecLevels.push_back(oSceneLevel);
	uint32_t uiFrame = 0;
	for (const char16_t* wszFrame : {u"TransTo", u"EndTransTo", u"TransFrom", u"EndTransFrom", u"TransBackTo",
	                                 u"EndTransBackTo", u"TransBackFrom", u"EndTransBackFrom"})
		oMenu.m_vecNamedFrames.push_back({.m_uiName = oSceneTables.String(wszFrame), .m_uiFrame = uiFrame++ * 5});
	for (const char16_t* wszId : {u"Up", u"Down"}) {
		XURBlockSpec oControl;
		oControl.m_uiType = oSceneTables.String(u"XuiControl");
		oControl.m_vecLevels.push_back(MakeElementLevel({.m_oId = oSceneTables.String(wszId)}));
		XURLevelSpec oLevel{.m_bPresent = true, .m_uiMask = 0xC0, .m_uiMaskBytes = 2};
		oLevel.m_oValues.U16(oSceneTables.String(u"Up")).U16(oSceneTables.String(u"Down"));
		oControl.m_vecLevels.push_back(oLevel);
		oMenu.m_vecChildren.push_back(oControl);
	}
	oSceneCanvas.m_vecChildren.push_back(oMenu);
	vecSeeds.push_back(fnSeed(oSceneTables, oSceneCanvas));

	// Two controls below a canvas, linked to each other, with a visual, a text, an image path
	// and the enabled flag off.
	XURTables oControlTables;
	XURBlockSpec oControlCanvas;
	oControlCanvas.m_uiType = oControlTables.String(u"XuiCanvas");
	oControlCanvas.m_vecLevels.push_back(MakeElementLevel({}));
	for (const char16_t* wszId : {u"Left", u"Right"}) {
		XURBlockSpec oControl;
		oControl.m_uiType = oControlTables.String(u"XuiControl");
		oControl.m_vecLevels.push_back(MakeElementLevel({.m_oId = oControlTables.String(wszId)}));
		XURLevelSpec oLevel{.m_bPresent = true, .m_uiMask = 0x536, .m_uiMaskBytes = 2};
		oLevel.m_oValues.U16(oControlTables.String(u"skin2Button")).U8(0);
		oLevel.m_oValues.U16(oControlTables.String(u"Left")).U16(oControlTables.String(u"Right"));
		oLevel.m_oValues.U16(oControlTables.String(u"Play")).U16(oControlTables.String(u"play.png"));
		oControl.m_vecLevels.push_back(oLevel);
		oControlCanvas.m_vecChildren.push_back(oControl);
	}
	vecSeeds.push_back(fnSeed(oControlTables, oControlCanvas));
	return vecSeeds;
}

// A texture-section container: symbol "texturesections" with the section array and its count;
// sections of 60 bytes (names, bounds, then a null material and zero coordinates).
Bytes TextureSectionContainer()
{
	VarenFormats::RecordImage oImage;
	const uint32_t uiTable = oImage.AppendZeros(8);
	oImage.Symbol("texturesections", uiTable);
	const std::pair<const char*, std::array<int32_t, 4>> aSections[] = {
	    {"button", {10, 20, 74, 52}}, {"frame", {0, 0, 256, 128}}, {"icon_0", {-4, 300, 2, 1}}};
	std::vector<uint32_t> vecRecords;
	for (size_t i = 0; i < std::size(aSections); i++) vecRecords.push_back(oImage.AppendZeros(60));
	for (size_t i = 0; i < std::size(aSections); i++) {
		oImage.PatchPointer(vecRecords[i], oImage.AppendText(aSections[i].first));
		oImage.PatchPointer(vecRecords[i] + 4, oImage.AppendText(i == 2 ? "gui\\Icons.TGA" : "gui_atlas"));
		for (size_t j = 0; j < 4; j++) oImage.PatchWord(vecRecords[i] + 8 + uint32_t(j * 4), uint32_t(aSections[i].second[j]));
	}
	oImage.PatchPointer(uiTable, vecRecords[0]);
	oImage.PatchWord(uiTable + 4, uint32_t(std::size(aSections)));
	return oImage.ToVRB();
}

// Fonts files and "tfnt" asset containers (the sample data's fonts, a two-page font with every
// glyph kind, a repeated name), each followed by the texture-section container.
// Inputs of the XUI controls target, which reads them as a stream of choices: all zeros (every
// level absent, then accept presses), a spread of values, and runs of direction commands.
std::vector<Bytes> XUIControlSeeds()
{
	Bytes vecZeros(300, 0);
	Bytes vecSpread(400);
	for (size_t i = 0; i < vecSpread.size(); ++i) vecSpread[i] = uint8_t(i * 37);
	Bytes vecDirections(600);
	for (size_t i = 0; i < vecDirections.size(); ++i) vecDirections[i] = uint8_t(i % 3 == 0 ? 0x03 : i % 7);
	return {vecZeros, vecSpread, vecDirections};
}

// Choice streams of the screens target: no children, a spread of choices, many present levels.
std::vector<Bytes> ScreenSeeds()
{
	Bytes vecSpread(500);
	for (size_t i = 0; i < vecSpread.size(); ++i) vecSpread[i] = uint8_t(i * 53 + 7);
	Bytes vecLevels(800);
	for (size_t i = 0; i < vecLevels.size(); ++i) vecLevels[i] = uint8_t(i % 5 == 0 ? 0xFF : i % 11);
	return {Bytes(64, 0), vecSpread, vecLevels};
}

std::vector<Bytes> GUIFontSeeds()
{
	VarenFormats::FontSpec oTwoPages = SampleData::ArialUnicode14();
	oTwoPages.m_strName = "two_pages";
	oTwoPages.m_iCharSpacing = -1;
	oTwoPages.m_vecGlyphs[1].m_uiWidth = 0;
	oTwoPages.m_vecGlyphs.push_back(oTwoPages.m_vecGlyphs[3]);
	VarenFormats::RecordImage oAssets;
	VarenFormats::WriteFontAsset(oAssets, SampleData::ArialUnicode14());
	VarenFormats::WriteFontAsset(oAssets, oTwoPages);
	const Bytes vecSections = TextureSectionContainer();
	std::vector<Bytes> vecSeeds;
	for (const Bytes& rFonts :
	     {SampleData::GUIFontsFile(), SampleData::DefaultFontContainer(), oAssets.ToVRB(),
	      VarenFormats::WriteFontFile({SampleData::ShagLounge30(), oTwoPages, SampleData::ArialUnicode14(), oTwoPages})}) {
		const uint32_t uiSize = uint32_t(rFonts.size());
		Bytes vecSeed(reinterpret_cast<const uint8_t*>(&uiSize), reinterpret_cast<const uint8_t*>(&uiSize) + 4);
		vecSeed.insert(vecSeed.end(), rFonts.begin(), rFonts.end());
		vecSeed.insert(vecSeed.end(), vecSections.begin(), vecSections.end());
		vecSeeds.push_back(vecSeed);
	}
	return vecSeeds;
}


// fuzz_xur's inputs: whole scene files from the builder, the table at 20 and at 60, the sections
// in another order, a tree of scenes and visuals, a file of named frames, and generated trees.
std::vector<Bytes> XURFileSeeds()
{
	std::vector<Bytes> vecSeeds;
	for (bool bTableAt60 : {false, true}) {
		XURSceneBuilder oScene;
		oScene.File().SetTableAt60(bTableAt60);
		oScene.AddRootChild(oScene.MakeElement(u"XuiVisual", u"Skin"));
		oScene.AddScene(u"Menu", {{u"Title", u"XuiVisual", 1}, {u"Panel", u"XuiVisual", 3}});
		oScene.AddScene(u"Pause", {});
		vecSeeds.push_back(oScene.Build());
	}
	XURSceneBuilder oOrdered;
	oOrdered.AddScene(u"Only", {{u"Text", u"XuiVisual", 2}});
	oOrdered.File().Tables().ZRotation(0.5f);
	oOrdered.File().Tables().Vector(3.0f, 4.0f);
	oOrdered.File().Tables().CustData({1, 2, 3, 4});
	oOrdered.File().SetSectionOrder({XUR_SECTION_QUAT, XUR_SECTION_STRN, XUR_SECTION_CUST, XUR_SECTION_DATA,
	                                 XUR_SECTION_VECT});
	vecSeeds.push_back(oOrdered.Build());

	XURSceneBuilder oFrames;
	XURBlockSpec oSkin = oFrames.MakeElement(u"XuiVisual", u"Button");
	oSkin.m_vecNamedFrames = {{oFrames.File().String(u"Normal"), 0, 0, 0}, {oFrames.File().String(u"EndNormal"), 20, 1, 0}};
	oFrames.AddRootChild(oSkin);
	vecSeeds.push_back(oFrames.Build());

	for (int iBlocks : {3, 30, 200}) {
		XURBuilder oBuilder;
		const std::vector<uint16_t> vecTypes = {oBuilder.Type(u"XuiCanvas"), oBuilder.Type(u"XuiVisual"),
		                                        oBuilder.Type(u"XuiScene")};
		XURBlockSpec oTree = GenerateXURTree(oBuilder.Tables(), vecTypes, uint32_t(iBlocks), iBlocks, 10);
		// The generator writes the element level alone: canvases and visuals read one more.
		std::function<void(XURBlockSpec&)> fnLevels = [&](XURBlockSpec& a_rBlock) {
			if (a_rBlock.m_uiType != vecTypes[2]) a_rBlock.m_vecLevels.resize(2);
			for (XURBlockSpec& rChild : a_rBlock.m_vecChildren) fnLevels(rChild);
		};
		fnLevels(oTree);
		oBuilder.SetRoot(oTree);
		vecSeeds.push_back(oBuilder.Build());
	}
	return vecSeeds;
}

// XUI string tables: none, one, keys that differ in case, a repeated key, empty and long
// strings, a text holding a zero unit, and the table cut short.
std::vector<Bytes> XUSSeeds()
{
	using VarenFormats::XUIStringEntry;
	const std::vector<std::vector<XUIStringEntry>> vecTables = {
	    {},
	    {{u"Play", u"Menu.Play.Text"}},
	    {{u"Quit", u"Menu.Title.Text"}, {u"quit", u"menu.title.text"}, {u"Again", u"Menu.Title.Text"}},
	    {{u"", u""}, {std::u16string(300, u'x'), u"Scene.Panel.Title.Text"}, {std::u16string(u"a\0b", 3), u"Z"}},
	};
	std::vector<Bytes> vecSeeds;
	for (const auto& rEntries : vecTables) vecSeeds.push_back(VarenFormats::WriteXUIStringTable(rEntries));
	Bytes vecCut = vecSeeds[2];
	vecCut.resize(vecCut.size() - 3);
	vecSeeds.push_back(vecCut);
	return vecSeeds;
}

} // namespace

int main(int argc, char** argv)
{
	if (argc != 2) {
		fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
		return 2;
	}
	std::filesystem::path oRoot(argv[1]);
	std::filesystem::create_directories(oRoot / "vsf");
	std::filesystem::create_directories(oRoot / "zapk");
	std::filesystem::create_directories(oRoot / "vrb");
	std::filesystem::create_directories(oRoot / "assets");
	std::filesystem::create_directories(oRoot / "entities");
	std::filesystem::create_directories(oRoot / "terrain");

	bool bOk = true;
	int iIndex = 0;
	for (const Bytes& rPayload : Payloads()) {
		std::string strIndex = std::to_string(iIndex++);
		bOk &= Write(oRoot / "zapk" / ("block" + strIndex), Zapk::CompressBlock(rPayload));
		bOk &= Write(oRoot / "vsf" / ("little" + strIndex), SampleFile(VSFBuilder::Order::Little, rPayload));
		bOk &= Write(oRoot / "vsf" / ("big" + strIndex), SampleFile(VSFBuilder::Order::Big, rPayload));
	}
	const std::pair<const char*, std::vector<Bytes>> aReaderSeeds[] = {
		{"ini", INIFiles()}, {"locale", LocaleContainers()}, {"dds", DDSFiles()}, {"tga", TGAFiles()},
		{"fxdata", FXContainers()}, {"collision", CollisionInputs()}, {"skin", SkinModels()},
		{"decals", DecalSoups()}, {"envfx", EnvFXFiles()}, {"cells", CellFiles()},
		{"enemydata", EnemyDataInputs()}, {"projectiledata", ProjectileDataInputs()},
		{"xuishapes", XUIShapeSeeds()}, {"xuirecords", XUIRecordSeeds()}, {"guifonts", GUIFontSeeds()}, {"xur", XURFileSeeds()},
		{"xuicontrols", XUIControlSeeds()}, {"screens", ScreenSeeds()}, {"xus", XUSSeeds()}, {"subtitles", SubtitleSeeds()},
		{"credits", CreditsSeeds()}, {"particles", ParticleLibrarySeeds()}};
	for (const auto& [szFolder, rFiles] : aReaderSeeds) {
		std::filesystem::create_directories(oRoot / szFolder);
		for (size_t i = 0; i < rFiles.size(); i++)
			bOk &= Write(oRoot / szFolder / ("seed" + std::to_string(i)), rFiles[i]);
	}
	// Locale texts formatted with one number: the buffer's size, the number, the UTF-16 text.
	std::filesystem::create_directories(oRoot / "localeformat");
	{
		const std::pair<uint8_t, std::u16string> aTexts[] = {
		    {128, u"+%d seconds"}, {128, u"%i%% done"}, {4, u"%d points to go"}, {128, u"%s and %d"},
		    {128, u"%d of %d"},    {128, u"100%"},      {1, u"%d"},             {0, u"text"}};
		iIndex = 0;
		for (const auto& [uiSize, strText] : aTexts) {
			Bytes vecSeed = {uiSize, 0x39, 0x30, 0x00, 0x80};
			for (char16_t c : strText) {
				vecSeed.push_back(uint8_t(c & 0xFF));
				vecSeed.push_back(uint8_t(c >> 8));
			}
			bOk &= Write(oRoot / "localeformat" / ("seed" + std::to_string(iIndex++)), vecSeed);
		}
	}
	std::filesystem::create_directories(oRoot / "savedata");
	{
		const Bytes vecSave = SampleData::SaveFile();
		Bytes vecLong = vecSave;
		vecLong.push_back(0);
		const Bytes aSeeds[] = {vecSave, Bytes(vecSave.begin(), vecSave.begin() + 1000), vecLong};
		iIndex = 0;
		for (const Bytes& rSeed : aSeeds) bOk &= Write(oRoot / "savedata" / ("seed" + std::to_string(iIndex++)), rSeed);
	}
	std::filesystem::create_directories(oRoot / "statslog");
	{
		const std::string strSample = SampleData::StatsLogText();
		const std::string aTexts[] = {
		    strSample,
		    "level:\ttutorial\ncam pos: (1,2,3)\nCAM ROT: (0, 0, 0, 1)",
		    "Level: tutorial\nCam Pos: (1, 2\nLevel: tutorial\nCam Pos: (4,5,6)\nCam Rot: (0,0,0,1)\nx\n",
		    strSample.substr(0, strSample.size() / 2),
		};
		iIndex = 0;
		for (const std::string& rText : aTexts)
			bOk &= Write(oRoot / "statslog" / ("seed" + std::to_string(iIndex++)), Text(rText));
	}
	iIndex = 0;
	for (const Bytes& rFile : Containers())
		bOk &= Write(oRoot / "vrb" / ("container" + std::to_string(iIndex++)), rFile);
	iIndex = 0;
	for (const Bytes& rFile : AssetContainers()) {
		std::string strIndex = std::to_string(iIndex++);
		bOk &= Write(oRoot / "vrb" / ("assets" + strIndex), rFile);
		bOk &= Write(oRoot / "assets" / ("assets" + strIndex), rFile);
	}

	Bytes vecSampleTerrain;
	Bytes vecSampleMP;
	Bytes vecWaypoints, vecZJump, vecMarkers;
	Bytes vecCameraRegions, vecCameraSets, vecLevelShakes, vecCommonShakes;
	std::filesystem::create_directories(oRoot / "fxbreakpoints");
	std::filesystem::create_directories(oRoot / "paintable");
	std::filesystem::create_directories(oRoot / "renderrecords");
	iIndex = 0;
	for (const Bytes& rFile : RenderRecordContainers())
		bOk &= Write(oRoot / "renderrecords" / ("records" + std::to_string(iIndex++)), rFile);
	std::filesystem::create_directories(oRoot / "ainetwork");
	{
		AINetworkSpec oGrid = AINetworkSpec::Grid(6, 5, 3.0f);
		oGrid.m_vecLinks[3].m_uiMoveType = 1;
		oGrid.m_uiVersion = AINetworkSpec::VERSION_1_0;
		bOk &= Write(oRoot / "ainetwork" / "grid", WriteAINetwork(oGrid).ToVRB());
	}
	for (const SampleData::File& rFile : SampleData::LevelFiles()) {
		std::string strName = std::filesystem::path(rFile.m_strPath).filename().string();
		if (strName == "FXBreakPoints.vrb") bOk &= Write(oRoot / "fxbreakpoints" / "sample", rFile.m_vecBytes);
		if (strName == "FXParticles.vrb") bOk &= Write(oRoot / "particles" / "sample", rFile.m_vecBytes);
		if (strName == "Waypoints.vrb") vecWaypoints = rFile.m_vecBytes;
		if (strName == "ZJumpData.vrb") vecZJump = rFile.m_vecBytes;
		if (strName == "NavMarkers.vrb") vecMarkers = rFile.m_vecBytes;
		if (strName == "NEDCamera.vrb") vecCameraRegions = rFile.m_vecBytes;
		if (strName == "SSCamera.vrb") vecCameraSets = rFile.m_vecBytes;
		if (strName == "CameraShake.vrb") vecLevelShakes = rFile.m_vecBytes;
		if (strName == "CameraShakeCommon.vrb") vecCommonShakes = rFile.m_vecBytes;
		if (strName == "entities.vrb") bOk &= Write(oRoot / "entities" / "sample", rFile.m_vecBytes);
		if (strName == "terrain.vrb") {
			vecSampleTerrain = rFile.m_vecBytes;
			bOk &= Write(oRoot / "renderrecords" / "sample_terrain", rFile.m_vecBytes);
		}
		if (strName == "MP_data.vrb") vecSampleMP = rFile.m_vecBytes;
		if (strName == "PaintableBlockData.vrb") bOk &= Write(oRoot / "paintable" / "sample", rFile.m_vecBytes);
		if (strName == "Network.vrb") bOk &= Write(oRoot / "ainetwork" / "sample", rFile.m_vecBytes);
	}
	// On the fuzz target's terrain: buildings 0..5, the Z-jump node 6, the tree 7.
	PaintableBlockWriter::Block oBlock, oChain, oWrong;
	oBlock.m_vecBuildings = {0, 1, 6, 2};
	oBlock.m_vecSpawners = {3, 4};
	oBlock.m_iCameraShot = 2;
	oChain.m_vecBuildings = {3, 4, 5, 0};
	oChain.m_uiType = 7;
	oWrong.m_vecBuildings = {1, 7, 40};
	bOk &= Write(oRoot / "paintable" / "blocks", PaintableBlockWriter::Write({oBlock, oChain, oWrong}).ToVRB());
	std::filesystem::create_directories(oRoot / "levelpoints");
	bOk &= Write(oRoot / "levelpoints" / "sample", LevelPointsInput(vecWaypoints, vecZJump, vecMarkers));
	// --- Waypoint sets with the platform's control bytes ---
	std::filesystem::create_directories(oRoot / "waypointset");
	{
		int iIndex = 0;
		for (const Bytes& rSeed : WaypointSetSeeds()) bOk &= Write(oRoot / "waypointset" / ("seed" + std::to_string(iIndex++)), rSeed);
		bOk &= Write(oRoot / "waypointset" / "sample", LevelPointsInput(vecWaypoints, {}, {}));
	}
	std::filesystem::create_directories(oRoot / "cameradata");
	bOk &= Write(oRoot / "cameradata" / "sample", CameraDataInput({vecCameraRegions, vecCameraSets, vecLevelShakes}, vecCommonShakes));
	{
		// A region with fixed cameras past the block, a set with keys past it.
		VarenFormats::NedCameraSpec oRegions;
		oRegions.m_vecRegions.resize(2);
		oRegions.m_vecRegions[1].m_uiFlags = VarenFormats::NedRegionSpec::FLAG_CYLINDER | 0x1;
		oRegions.m_vecRegions[1].m_vecFixedCams.resize(1);
		oRegions.m_vecRegions[1].m_vecFixedCams[0].m_vecInstances = {1, 7};
		oRegions.m_vecRegions[1].m_iNumFixedCams = 3;
		VarenFormats::SSCameraSpec oSets;
		oSets.m_vecSets.resize(1);
		oSets.m_vecSets[0].m_vecKeys.resize(2);
		oSets.m_vecSets[0].m_vecKeys[1].m_fTime = 1.0f;
		oSets.m_vecSets[0].m_iNumKeys = 9;
		RecordImage oRegionImage, oSetImage;
		VarenFormats::WriteNedCamera(oRegionImage, oRegions);
		VarenFormats::WriteSSCamera(oSetImage, oSets);
		bOk &= Write(oRoot / "cameradata" / "counts", CameraDataInput({oRegionImage.ToVRB(), oSetImage.ToVRB(), vecLevelShakes}, vecCommonShakes));
	}
	{
		PatternSettingsWriter oPatterns;
		oPatterns.m_vecEntries = {{"default.txs", 8.0f, 4.0f}, {"building_a.txs", 2.0f, 3.0f}, {"bldg_\xE9.txs", 0.0f, 6.0f}};
		RecordImage oImage;
		oPatterns.Write(oImage);
		bOk &= Write(oRoot / "renderrecords" / "patterns", oImage.ToVRB());
	}
	{
		// The sound set, then one field or count at each edge the loader checks.
		std::filesystem::create_directories(oRoot / "heroproperties");
		std::vector<PlomPropertiesSpec> vecSpecs(6, DefaultPlomProperties());
		vecSpecs[1].m_vecSizes.resize(10);
		vecSpecs[2].m_iNumPriorities = 37;
		vecSpecs[3].SetSizeFloat(10, PlomPropertiesSpec::SIZE_Radius, 0.0f);
		vecSpecs[4].SetCommonFloat(PlomPropertiesSpec::COMMON_InkedPenalty, -1.0f);
		vecSpecs[5].m_iNumSizes = 1000;
		// Ribbon record: an index naming no vertex, no subdivisions, the finest spacing it takes.
		vecSpecs.resize(9, DefaultPlomProperties());
		vecSpecs[6].m_oRibbon.m_aRings[0].m_vecIndices[0] = 60000;
		vecSpecs[7].m_oRibbon.Set(VarenFormats::PlomRibbonSpec::RIBBON_MinSubdivisions, 0.0f);
		vecSpecs[8].m_oRibbon.Set(VarenFormats::PlomRibbonSpec::RIBBON_MaxSubdivisions, 1.0e6f);
		iIndex = 0;
		for (const PlomPropertiesSpec& rSpec : vecSpecs) {
			RecordImage oImage;
			WritePlomProperties(oImage, rSpec);
			bOk &= Write(oRoot / "heroproperties" / ("props" + std::to_string(iIndex++)), oImage.ToVRB());
		}
	}
	{
		// The sound table, then a slot run, a list count, a set and a list of the root at an edge.
		std::filesystem::create_directories(oRoot / "animtable");
		std::vector<PlomAnimationTableSpec> vecTables(5, DefaultPlomAnimationTable());
		vecTables[1].m_oGeneralSlots.m_iFirst = 10;
		vecTables[2].m_aGeneralLists[0].m_iCount = 39;
		vecTables[3].m_aSets[1] = vecTables[3].m_aSets[0];
		vecTables[3].m_aSets[1].m_iFirst += 1;
		vecTables[4].m_aiListCounts[PlomAnimationTableSpec::LIST_MP] = 2;
		iIndex = 0;
		for (const PlomAnimationTableSpec& rTable : vecTables) {
			RecordImage oImage;
			oImage.Symbol("PlomAnimationProperties", WritePlomAnimationTable(oImage, rTable));
			bOk &= Write(oRoot / "animtable" / ("table" + std::to_string(iIndex++)), oImage.ToVRB());
		}
	}
	bOk &= Write(oRoot / "entities" / "kinds", EveryParameterKind());
	bOk &= Write(oRoot / "entities" / "scripting", ScriptingEntities());
	bOk &= Write(oRoot / "entities" / "help", HelpEntities());
	bOk &= Write(oRoot / "entities" / "squads", SquadEntities());
	bOk &= Write(oRoot / "entities" / "spawners", SpawnerEntities());
	bOk &= Write(oRoot / "entities" / "vehiclespawners", VehicleSpawnerEntities());
	// ---- Grass bombs and paint bots ----
	bOk &= Write(oRoot / "entities" / "bombsandbots", BombAndBotEntities());
	bOk &= Write(oRoot / "entities" / "vehicles", VehicleEntities());
	bOk &= Write(oRoot / "entities" / "bosstriggers", BossTriggerEntities());
	// --- Hazards ---
	bOk &= Write(oRoot / "entities" / "hazards", HazardEntities());
	// ---- The boss ----
	bOk &= Write(oRoot / "entities" / "boss", BossEntities());
	bOk &= Write(oRoot / "terrain" / "sample", TerrainInput(vecSampleTerrain, vecSampleMP));
	TerrainBuilder oWide;
	oWide.m_vecRegions.push_back(TerrainBuilder::GridRegion(-750.0f, 300.0f, 10, 6));
	TerrainBuilder::InstanceSpec oNode;
	oNode.m_uiFlags = 7;
	oNode.m_strModel = "";
	oWide.m_vecRegions[0].m_vecCells[12].m_vecInstances = {TerrainBuilder::InstanceSpec(), oNode};
	oWide.m_vecRegions[0].m_vecCells[20].m_uiFlags = 0x7;
	oWide.m_vecRegions[0].m_vecCells[20].m_strStreamFile = "data/Wide/cell20.vrb";
	oWide.m_vecRegions[0].m_vecEnemies = {{2, 4}};
	bOk &= Write(oRoot / "terrain" / "wide", TerrainInput(oWide.Build().ToVRB(), oWide.BuildMPData().ToVRB()));
	std::filesystem::create_directories(oRoot / "levelstatus");
	{
		int iIndex = 0;
		for (const Bytes& rSeed : LevelStatusSeeds()) bOk &= Write(oRoot / "levelstatus" / ("seed" + std::to_string(iIndex++)), rSeed);
	}
	std::filesystem::create_directories(oRoot / "iotemplates");
	{
		int iIndex = 0;
		for (const Bytes& rSeed : IOTemplateSeeds()) bOk &= Write(oRoot / "iotemplates" / ("seed" + std::to_string(iIndex++)), rSeed);
	}
	std::filesystem::create_directories(oRoot / "challenges");
	{
		int iIndex = 0;
		for (const Bytes& rSeed : ChallengeSeeds()) bOk &= Write(oRoot / "challenges" / ("seed" + std::to_string(iIndex++)), rSeed);
	}
	std::filesystem::create_directories(oRoot / "kitproject");
	std::filesystem::create_directories(oRoot / "kitbank");
	{
		const VarenFormats::KitPackProject oKit = KitCorpusProject();
		bOk &= Write(oRoot / "kitproject" / "project", VarenFormats::WriteKitProject(oKit));
		bOk &= Write(oRoot / "kitproject" / "empty", VarenFormats::WriteKitProject(VarenFormats::KitPackProject()));
		bOk &= Write(oRoot / "kitbank" / "bank", VarenFormats::WriteKitBank(oKit.m_vecBanks.at(0)));
		bOk &= Write(oRoot / "kitbank" / "empty", VarenFormats::WriteKitBank(VarenFormats::KitPackBank()));
	}
	std::filesystem::create_directories(oRoot / "movie");
	{
		VarenFormats::OggClipSpec oClip;
		oClip.m_uiFrames = 4;
		oClip.m_fToneSeconds = 0.3f;
		const Bytes vecClip = VarenFormats::WriteOggClip(oClip);
		VarenFormats::OggClipSpec oLarger = oClip;
		oLarger.m_uiWidth = 96;
		oLarger.m_uiHeight = 64;
		oLarger.m_fToneSeconds = 0.0f;
		bOk &= Write(oRoot / "movie" / "clip", vecClip);
		bOk &= Write(oRoot / "movie" / "video", VarenFormats::WriteOggClip(oLarger));
		bOk &= Write(oRoot / "movie" / "chained", VarenFormats::WriteChainedOggClip(oClip, oLarger));
		bOk &= Write(oRoot / "movie" / "cut", VarenFormats::TruncateOggClip(vecClip, 5));
		bOk &= Write(oRoot / "movie" / "nosounddata", VarenFormats::DropOggStreamData(vecClip, oClip.m_uiSerial + 1));
		bOk &= Write(oRoot / "movie" / "nopictures", VarenFormats::DropOggStreamData(vecClip, oClip.m_uiSerial));
		bOk &= Write(oRoot / "movie" / "pagemissing", VarenFormats::DropOggPage(vecClip, 4));
	}
	std::filesystem::create_directories(oRoot / "musicdata");
	{
		for (const char* szName : {"FrontEnd", "calm"})
			bOk &= Write(oRoot / "musicdata" / szName, VarenFormats::MakeMusicDataFile(SampleData::MusicDataFor(szName)));
		VarenFormats::MusicDataSpec oBare = VarenFormats::MakeBasicMusicDataSpec(8, 2000, 250);
		oBare.m_ui3DMask = 0xF0;
		oBare.m_bBuildingColours = oBare.m_bLoadGroups = oBare.m_bSyncPoints = oBare.m_bScoreMarkers = false;
		bOk &= Write(oRoot / "musicdata" / "bare", VarenFormats::MakeMusicDataFile(oBare));
		int iIndex = 0;
		for (const VarenFormats::MusicDataVariant& rVariant : VarenFormats::MakeMalformedMusicData())
			bOk &= Write(oRoot / "musicdata" / ("malformed" + std::to_string(iIndex++)), rVariant.m_vecFile);
	}
	// World-sound records: a kind byte, then the kind's container.
	std::filesystem::create_directories(oRoot / "worldsounds");
	{
		const auto fnWorldSound = [&](const std::string& a_strName, uint8_t a_uiKind, const Bytes& a_rFile) {
			Bytes vecSeed {a_uiKind};
			vecSeed.insert(vecSeed.end(), a_rFile.begin(), a_rFile.end());
			bOk &= Write(oRoot / "worldsounds" / a_strName, vecSeed);
		};
		fnWorldSound("breakpoints", 0, VarenFormats::MakeSoundBreakpointFile(VarenFormats::MakeBasicSoundBreakpoints()));
		int iIndex = 0;
		for (const VarenFormats::SoundBreakpointVariant& rVariant : VarenFormats::MakeMalformedSoundBreakpoints())
			fnWorldSound("breakpoints_malformed" + std::to_string(iIndex++), 0, rVariant.m_vecFile);
		fnWorldSound("vomapping", 1, VarenFormats::MakeVOMappingFile(VarenFormats::MakeBasicVOMapping()));
		iIndex = 0;
		for (const VarenFormats::VOMappingVariant& rVariant : VarenFormats::MakeMalformedVOMappings())
			fnWorldSound("vomapping_malformed" + std::to_string(iIndex++), 1, rVariant.m_vecFile);
		fnWorldSound("emitters", 2, VarenFormats::MakeSoundEmitterFile(VarenFormats::MakeBasicSoundEmitters()));
		fnWorldSound("emitters_sample", 2, SampleData::SoundEmitterFile());
		iIndex = 0;
		for (const VarenFormats::SoundEmitterVariant& rVariant : VarenFormats::MakeMalformedSoundEmitters())
			fnWorldSound("emitters_malformed" + std::to_string(iIndex++), 2, rVariant.m_vecFile);
		fnWorldSound("physics", 3, VarenFormats::MakePhysicsSoundFile(VarenFormats::MakeBasicPhysicsSounds()));
		iIndex = 0;
		for (const VarenFormats::PhysicsSoundVariant& rVariant : VarenFormats::MakeMalformedPhysicsSounds())
			fnWorldSound("physics_malformed" + std::to_string(iIndex++), 3, rVariant.m_vecFile);
		fnWorldSound("textureswap", 4, VarenFormats::MakeTextureSwapSoundFile(VarenFormats::MakeBasicTextureSwapSounds()));
		iIndex = 0;
		for (const VarenFormats::TextureSwapSoundVariant& rVariant : VarenFormats::MakeMalformedTextureSwapSounds())
			fnWorldSound("textureswap_malformed" + std::to_string(iIndex++), 4, rVariant.m_vecFile);
		for (const SampleData::File& rFile : SampleData::WorldSoundFiles()) {
			const bool bPhysics = rFile.m_strPath.find("PhysicsSoundsData") != std::string::npos;
			fnWorldSound(bPhysics ? "physics_sample" : "textureswap_sample", bPhysics ? 3 : 4, rFile.m_vecBytes);
		}
	}
	// Spoken help texts: a command count, the commands (even accept, odd ticks), the UTF-16 text.
	std::filesystem::create_directories(oRoot / "helppages");
	{
		const std::u16string aTexts[] = {u"Plain", u"a*b*c", u"1*2*3*4*5*6*7*8*9*10", u"*", u"", u"**x**"};
		const Bytes vecScript = {6, 41, 0, 41, 0, 41, 0};
		int iIndex = 0;
		for (const std::u16string& rText : aTexts) {
			Bytes vecSeed = vecScript;
			for (char16_t c : rText) {
				vecSeed.push_back(uint8_t(c & 0xFF));
				vecSeed.push_back(uint8_t(c >> 8));
			}
			bOk &= Write(oRoot / "helppages" / ("seed" + std::to_string(iIndex++)), vecSeed);
		}
	}
	return bOk ? 0 : 1;
}
