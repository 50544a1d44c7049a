// Event projects written by kitpack from a text description and read back by the kit's
// reader, and malformed projects the reader refuses.

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

#include "platform/sound/KitProjectFile.h"
#include "tools/formats/KitPack.h"
#include "tools/formats/KitPackText.h"

using namespace SoundKit;

namespace {

// The tests below depend on the order and the counts here. Events are numbered across groups, so
// press is 0, back 1, wind 2 and drip 3, and categories count from music at 0. The malformed cases
// patch events by these numbers, and some of their values are wrong only against this text: a
// category of 3 is past the list because there are exactly three. Adding or moving a line means
// checking those cases too.
const char* const kKitProjectDescription = R"(# a small project
project Plom07
category music volume=0.8
category INGAME
category FRONTEND volume=0.5
bank Plom07_SFX.fsb
sound beep wave=sine hz=880 ms=50
sound hum wave=square hz=110 ms=40 codec=ogg
group SFX/FRONT_END
event press sample=Plom07_SFX.fsb:beep category=FRONTEND
event back sample=Plom07_SFX.fsb:beep sample=Plom07_SFX.fsb:hum volume=0.25 pitch=1.5
group SFX/LEVELS/ABYSS
event wind loop=1 3d=2,80 maxplay=4 category=INGAME param=load,0,100 param=speed,-1,1 fadeout=750
event drip 3d=0.5,10 maxplay=127 category=master
group MUSIC
)";

// Parses the description and returns the bytes of the written project. It returns a value, so it
// can only use EXPECT: gtest's ASSERT macros need a void function. A parse failure is therefore
// reported with its message, but the caller still goes on with whatever was written.
VarenFormats::KitPackBytes KitProjectSample()
{
	VarenFormats::KitPackProject oProject;
	std::string strError;
	EXPECT_TRUE(VarenFormats::ParseKitPackText(kKitProjectDescription, oProject, strError)) << strError;
	return VarenFormats::WriteKitProject(oProject);
}

// Copies four bytes in the host's byte order. memcpy avoids alignment and aliasing trouble, as an
// offset into a byte vector need not suit a uint32_t. Nothing checks the range, so a_uiAt + 4 must
// not exceed the size.
uint32_t KitProjectWord(const VarenFormats::KitPackBytes& a_rBytes, size_t a_uiAt)
{
	uint32_t uiValue;
	memcpy(&uiValue, a_rBytes.data() + a_uiAt, 4);
	return uiValue;
}

void KitProjectPut(VarenFormats::KitPackBytes& a_rBytes, size_t a_uiAt, uint32_t a_uiValue)
{
	memcpy(a_rBytes.data() + a_uiAt, &a_uiValue, 4);
}

// Header fields: tables' offsets.
constexpr size_t kKitProjectStrings = 12, kKitProjectStringsSize = 16, kKitProjectCategories = 24,
                 kKitProjectGroups = 32, kKitProjectEvents = 40, kKitProjectSamples = 48, kKitProjectParameters = 56;

// The header word at 40 holds the event table's offset from the start of the file, and records
// follow one another at EVENT_SIZE steps. Event 2 thus starts at that offset plus twice
// EVENT_SIZE.
size_t KitProjectEvent(const VarenFormats::KitPackBytes& a_rBytes, uint32_t a_uiIndex)
{
	return KitProjectWord(a_rBytes, kKitProjectEvents) + a_uiIndex * KitProjectFile::EVENT_SIZE;
}

} // namespace

TEST(KitProjectFileTest, ReadsBackTheDescribedProject)
{
	const VarenFormats::KitPackBytes vecBytes = KitProjectSample();
	KitProjectFile oFile;
	ASSERT_EQ(oFile.Read(vecBytes.data(), vecBytes.size()), KIT_FILE_OK) << oFile.GetReason();

	EXPECT_EQ(oFile.GetName(), "Plom07");
	// The counts are asserted, not just expected, because the indexing that follows would run past
	// a shorter vector.
	ASSERT_EQ(oFile.GetCategories().size(), 3u);
	EXPECT_EQ(oFile.GetCategories()[0].m_strName, "music");
	EXPECT_FLOAT_EQ(oFile.GetCategories()[0].m_fVolume, 0.8f);
	EXPECT_EQ(oFile.GetCategories()[1].m_strName, "INGAME");
	EXPECT_FLOAT_EQ(oFile.GetCategories()[1].m_fVolume, 1.0f);
	EXPECT_EQ(oFile.GetCategories()[2].m_strName, "FRONTEND");

	const std::vector<KitGroupDesc>& rGroups = oFile.GetGroups();
	ASSERT_EQ(rGroups.size(), 3u);
	EXPECT_EQ(rGroups[0].m_strPath, "SFX/FRONT_END");
	EXPECT_EQ(rGroups[1].m_strPath, "SFX/LEVELS/ABYSS");
	EXPECT_EQ(rGroups[2].m_strPath, "MUSIC");
	// A group without events is kept, not dropped.
	EXPECT_TRUE(rGroups[2].m_vecEvents.empty());
	ASSERT_EQ(rGroups[0].m_vecEvents.size(), 2u);
	ASSERT_EQ(rGroups[1].m_vecEvents.size(), 2u);

	const KitEventDesc& rPress = rGroups[0].m_vecEvents[0];
	EXPECT_EQ(rPress.m_strName, "press");
	ASSERT_EQ(rPress.m_vecSamples.size(), 1u);
	EXPECT_EQ(rPress.m_vecSamples[0].m_strBank, "Plom07_SFX.fsb");
	EXPECT_EQ(rPress.m_vecSamples[0].m_strSubSound, "beep");
	EXPECT_FALSE(rPress.m_bLoop);
	EXPECT_FALSE(rPress.m_b3D);
	// The file stores a category as an index: FRONTEND is the third one declared, hence 2. The
	// checks after it cover defaults, since press sets neither maxplay nor fadeout.
	EXPECT_EQ(rPress.m_iCategory, 2);
	EXPECT_EQ(rPress.m_iMaxPlaybacks, 1);
	EXPECT_EQ(rPress.m_uiFadeOutMs, 0u);

	const KitEventDesc& rBack = rGroups[0].m_vecEvents[1];
	EXPECT_EQ(rBack.m_strName, "back");
	ASSERT_EQ(rBack.m_vecSamples.size(), 2u);
	EXPECT_EQ(rBack.m_vecSamples[1].m_strSubSound, "hum");
	EXPECT_FLOAT_EQ(rBack.m_fVolume, 0.25f);
	EXPECT_FLOAT_EQ(rBack.m_fPitch, 1.5f);
	// No category given means master. Drip names master outright and must end up with the same
	// value.
	EXPECT_EQ(rBack.m_iCategory, KIT_CATEGORY_MASTER);

	const KitEventDesc& rWind = rGroups[1].m_vecEvents[0];
	EXPECT_EQ(rWind.m_strName, "wind");
	EXPECT_TRUE(rWind.m_vecSamples.empty());
	EXPECT_TRUE(rWind.m_bLoop);
	EXPECT_TRUE(rWind.m_b3D);
	EXPECT_FLOAT_EQ(rWind.m_fMinDistance, 2.0f);
	EXPECT_FLOAT_EQ(rWind.m_fMaxDistance, 80.0f);
	EXPECT_EQ(rWind.m_iMaxPlaybacks, 4);
	EXPECT_EQ(rWind.m_iCategory, 1);
	EXPECT_EQ(rWind.m_uiFadeOutMs, 750u);
	ASSERT_EQ(rWind.m_vecParameters.size(), 2u);
	EXPECT_EQ(rWind.m_vecParameters[0].m_strName, "load");
	EXPECT_FLOAT_EQ(rWind.m_vecParameters[0].m_fMax, 100.0f);
	EXPECT_EQ(rWind.m_vecParameters[1].m_strName, "speed");
	EXPECT_FLOAT_EQ(rWind.m_vecParameters[1].m_fMin, -1.0f);

	const KitEventDesc& rDrip = rGroups[1].m_vecEvents[1];
	// 127 is the highest count accepted; the malformed cases and the text cases both check that
	// 128 is refused.
	EXPECT_EQ(rDrip.m_iMaxPlaybacks, 127);
	EXPECT_EQ(rDrip.m_iCategory, KIT_CATEGORY_MASTER);
	EXPECT_FLOAT_EQ(rDrip.m_fMinDistance, 0.5f);
	EXPECT_TRUE(rDrip.m_vecParameters.empty());
}

TEST(KitProjectFileTest, RefusesMalformedProjectsCleanly)
{
	using Bytes = VarenFormats::KitPackBytes;
	const Bytes vecGood = KitProjectSample();
	// Shortens the file to a few bytes past the start of the table whose offset is in the given
	// header field. The offset is read before the resize, while the header is still whole. The
	// lambdas capture by value because they are called after the helper has returned.
	const auto fnCut = [](size_t a_uiHeaderField, int a_iExtra) {
		return [=](Bytes& b) { b.resize(KitProjectWord(b, a_uiHeaderField) + size_t(a_iExtra)); };
	};
	// Overwrites one word. The position comes from a function, as a table's place is known only
	// from the bytes being broken.
	const auto fnWord = [](std::function<size_t(const Bytes&)> a_fnAt, uint32_t a_uiValue) {
		return [=](Bytes& b) { KitProjectPut(b, a_fnAt(b), a_uiValue); };
	};
	const auto fnHeader = [](size_t a_uiAt) { return [=](const Bytes&) { return a_uiAt; }; };
	// Finds a field by its byte offset within an event record. The cases use 0 for the name, 4 for
	// the sample count, 8 for flags, 12 for volume, 16 for pitch, 24 for maximum distance, 28 for
	// playbacks, 32 for category and 36 for the parameter count. Floats are patched as raw bits:
	// 0x3F800000 is 1.0, below wind's minimum distance of 2, and 0x7FC00000 is a NaN.
	const auto fnEventField = [](uint32_t a_uiEvent, size_t a_uiField) {
		return [=](const Bytes& b) { return KitProjectEvent(b, a_uiEvent) + a_uiField; };
	};
	// Group records are patched directly: the word at 4 is the first group's event count and the
	// one at 12 the second's. The counts must add up to the four events in the table, so 2 + 3
	// asks for too many and 1 + 2 leaves one over. In the last case 0x43000000 is 128.0, put as
	// the minimum of load, whose maximum is 100.
	const struct
	{
		const char* m_szName;
		std::function<void(Bytes&)> m_fnBreak;
		// KIT_FILE_END is for data that runs out, including a name outside the string table or
		// without its final zero. KIT_FILE_INVALID is for values that can be read but break a rule
		// or disagree with each other.
		int m_iCode;
	} aKitProjectCases[] = {
	    {"empty file", [](Bytes& b) { b.clear(); }, KIT_FILE_END},
	    {"cut in the header", [](Bytes& b) { b.resize(30); }, KIT_FILE_END},
	    {"cut in the categories", fnCut(kKitProjectCategories, 4), KIT_FILE_END},
	    {"cut in the groups", fnCut(kKitProjectGroups, 4), KIT_FILE_END},
	    {"cut in the events", fnCut(kKitProjectEvents, 50), KIT_FILE_END},
	    {"cut in the samples", fnCut(kKitProjectSamples, 4), KIT_FILE_END},
	    {"cut in the parameters", fnCut(kKitProjectParameters, 4), KIT_FILE_END},
	    {"cut in the strings", fnCut(kKitProjectStrings, 3), KIT_FILE_END},
	    {"wrong magic", fnWord(fnHeader(0), 0x5645464Cu), KIT_FILE_INVALID},
	    {"newer version", fnWord(fnHeader(4), 2), KIT_FILE_INVALID},
	    {"category count past the end", fnWord(fnHeader(20), 0x10000000u), KIT_FILE_END},
	    {"event count past the end", fnWord(fnHeader(36), 0xFFFFFFFFu), KIT_FILE_END},
	    {"event table offset past the end", fnWord(fnHeader(kKitProjectEvents), 0xFFFFFFF0u), KIT_FILE_END},
	    {"string table size past the end", fnWord(fnHeader(kKitProjectStringsSize), 0x7FFFFFFFu), KIT_FILE_END},
	    {"project name past its table", fnWord(fnHeader(8), 0x1000u), KIT_FILE_END},
	    {"names without ends",
	     [](Bytes& b) { KitProjectPut(b, kKitProjectStringsSize, KitProjectWord(b, kKitProjectStringsSize) - 1); },
	     KIT_FILE_END},
	    {"event name past its table", fnWord(fnEventField(1, 0), 0xFFFFu), KIT_FILE_END},
	    {"group with more events than the table",
	     [](Bytes& b) { KitProjectPut(b, KitProjectWord(b, kKitProjectGroups) + 12, 3); }, KIT_FILE_INVALID},
	    {"events left over",
	     [](Bytes& b) { KitProjectPut(b, KitProjectWord(b, kKitProjectGroups) + 4, 1); }, KIT_FILE_INVALID},
	    {"event with more samples than the table", fnWord(fnEventField(1, 4), 5), KIT_FILE_INVALID},
	    {"event with more parameters than the table", fnWord(fnEventField(2, 36), 9), KIT_FILE_INVALID},
	    {"unknown event flag", fnWord(fnEventField(0, 8), 4), KIT_FILE_INVALID},
	    {"volume not a number", fnWord(fnEventField(0, 12), 0x7FC00000u), KIT_FILE_INVALID},
	    {"zero pitch", fnWord(fnEventField(0, 16), 0), KIT_FILE_INVALID},
	    {"max distance below min", fnWord(fnEventField(2, 24), 0x3F800000u), KIT_FILE_INVALID},
	    {"no playbacks", fnWord(fnEventField(0, 28), 0), KIT_FILE_INVALID},
	    {"playbacks beyond a signed byte", fnWord(fnEventField(0, 28), 128), KIT_FILE_INVALID},
	    {"category past the list", fnWord(fnEventField(0, 32), 3), KIT_FILE_INVALID},
	    {"category below master", fnWord(fnEventField(0, 32), 0xFFFFFFFEu), KIT_FILE_INVALID},
	    {"parameter range upside down",
	     [](Bytes& b) { KitProjectPut(b, KitProjectWord(b, kKitProjectParameters) + 4, 0x43000000u); }, KIT_FILE_INVALID},
	};
	for (const auto& rCase : aKitProjectCases) {
		SCOPED_TRACE(rCase.m_szName);
		// Each case starts from the intact project, so only one thing is wrong at a time.
		Bytes vecBad = vecGood;
		rCase.m_fnBreak(vecBad);
		// A copy of exactly the file's size, so that any read past it shows.
		const Bytes vecExact(vecBad.begin(), vecBad.end());
		KitProjectFile oFile;
		// For the empty file data() may be null, so the reader has to go by the size before
		// touching a byte.
		EXPECT_EQ(oFile.Read(vecExact.data(), vecExact.size()), rCase.m_iCode);
		EXPECT_FALSE(oFile.GetReason().empty());
		// A refused file must leave nothing half read, even where the name and categories were
		// intact and only a later table was bad.
		EXPECT_TRUE(oFile.GetName().empty());
		EXPECT_TRUE(oFile.GetCategories().empty());
		EXPECT_TRUE(oFile.GetGroups().empty());
	}
}

TEST(KitProjectFileTest, ReadingAgainReplacesTheProject)
{
	const VarenFormats::KitPackBytes vecGood = KitProjectSample();
	KitProjectFile oFile;
	ASSERT_EQ(oFile.Read(vecGood.data(), vecGood.size()), KIT_FILE_OK);
	// 64 bytes reach past the last header field used here, at 56, so the refusal is for the
	// content and not for the length.
	const uint8_t aJunk[64] = {};
	EXPECT_EQ(oFile.Read(aJunk, sizeof(aJunk)), KIT_FILE_INVALID);
	EXPECT_TRUE(oFile.GetGroups().empty());
	ASSERT_EQ(oFile.Read(vecGood.data(), vecGood.size()), KIT_FILE_OK);
	// The reason from the failed read must not outlive a later success.
	EXPECT_TRUE(oFile.GetReason().empty());
	EXPECT_EQ(oFile.GetGroups().size(), 3u);
}

TEST(KitPackTextTest, RefusesBadLinesWithTheirNumber)
{
	const struct
	{
		// Some options are well formed but out of range, as 3d=5,1 with its maximum below its
		// minimum. Others lack a part: param=load,1 has no maximum, and sample=bank has no sound
		// after a colon.
		const char* m_szText;
		const char* m_szError;
	} aKitPackTextCases[] = {
	    {"project A\nsound x", "line 2: sound before any bank"},
	    {"event e", "line 1: event before any group"},
	    {"group G\nevent e category=nowhere", "line 2: bad or unknown option \"category=nowhere\""},
	    {"group G\n\n# note\nevent e maxplay=128", "line 4: bad or unknown option \"maxplay=128\""},
	    {"group G\nevent e 3d=5,1", "line 2: bad or unknown option \"3d=5,1\""},
	    {"group G\nevent e param=load,1", "line 2: bad or unknown option \"param=load,1\""},
	    {"group G\nevent e sample=bank", "line 2: bad or unknown option \"sample=bank\""},
	    {"bank b.fsb\nsound s hz=-3", "line 2: bad or unknown option \"hz=-3\""},
	    {"bank b.fsb\nsound s codec=mp3", "line 2: bad or unknown option \"codec=mp3\""},
	    {"bank b.fsb\nsound s loud", "line 2: expected key=value, got \"loud\""},
	    {"project", "line 1: \"project\" needs a name"},
	    {"projekt P", "line 1: unknown statement \"projekt\""},
	    {"bank ../out.fsb", "line 1: a bank name is a file name, without folders"},
	    {"project a\\b", "line 1: a project name is a file name, without folders"},
	};
	for (const auto& rCase : aKitPackTextCases) {
		SCOPED_TRACE(rCase.m_szText);
		VarenFormats::KitPackProject oProject;
		std::string strError;
		EXPECT_FALSE(VarenFormats::ParseKitPackText(rCase.m_szText, oProject, strError));
		EXPECT_EQ(strError, rCase.m_szError);
	}
}
