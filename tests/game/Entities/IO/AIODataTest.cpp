/*
 * Builds IO template and IO object containers in memory, damages chosen words in them, loads them
 * through a real container and checks what AIOData accepts or refuses. The spec builders give one
 * sound template and one sound object list, and small offset helpers find the record a case wants
 * to patch. The fixture writes the image, lets the case patch it, loads it and only then calls
 * AIOData, so a fault is seen just as it would be in a file. The sound images must stay free of
 * warnings, because the refusal cases rely on the patched word being the one thing wrong.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/File/TVRB.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/AIOData.h"
#include "tests/game/IO/GameTestContainers.h"
#include "tests/support/LogCapture.h"
#include "tools/formats/IOTemplateWriter.h"
#include "tools/formats/RecordImage.h"

namespace {

using VarenFormats::IOActionSpec;
using VarenFormats::IOBlockSpec;
using VarenFormats::IOEventSpec;
using VarenFormats::IOKeyframeSpec;
using VarenFormats::IOObjectsSpec;
using VarenFormats::IOObjectSpec;
using VarenFormats::IOTemplateSpec;
using VarenFormats::RecordImage;

// Events 0 (state), 4 (touch: keyframe play, counter, signal), 20 (threshold), 50 (animation
// and effect), 48 (reset state).
IOTemplateSpec IODataLiftTemplate()
{
	// The order of the events in this spec matters: the patch cases address events and actions by
	// index, so index 1 is the touch event and index 3 the one with the move. Inserting an event
	// shifts what they damage.
	IOTemplateSpec oSpec;
	oSpec.m_strName = "lift";
	IOEventSpec oLoaded;
	oLoaded.m_iEvent = 0;
	// Hit points 10, both switches on and the colour 1, 2, 3. The last value is read back as blue,
	// which shows that the block is laid out without a shift up to its end.
	oLoaded.m_oParameters = VarenFormats::IOStateBlock(10, 0, 0.0f, true, true, 1, 2, 3);
	IOEventSpec oTouch;
	oTouch.m_iEvent = 4;
	oTouch.m_fCooldown = 2.0f;
	// Each argument is one four-byte field, so these blocks take 16, 4 and 8 bytes, the sizes
	// AIOData::GetArgumentSize gives for actions 68, 19 and 12.
	oTouch.m_vecActions = {
	    {68, 0.0f, IOBlockSpec().Int(0).Int(0).Int(0).Int(0)},
	    {19, 0.5f, IOBlockSpec().Int(1)},
	    {12, 0.0f, IOBlockSpec().Int(1).Int(0)},
	};
	IOEventSpec oCounter;
	oCounter.m_iEvent = 20;
	oCounter.m_oParameters = IOBlockSpec().Int(3);
	// Action 34 takes no arguments. An empty block is written as a null pointer, not as a block of
	// length zero.
	oCounter.m_vecActions = {{34, 0.0f, IOBlockSpec()}};
	IOEventSpec oTimer;
	oTimer.m_iEvent = 50;
	oTimer.m_iUseFlagCondition = 1;
	oTimer.m_iFlagCondition = 15;
	// A text takes one pointer field in its block, so action 27 needs 4 bytes and action 28 needs
	// 20. The eleven fields of action 60 make 44 bytes, the longest block here and the one used
	// for the cut-off case.
	oTimer.m_vecActions = {
	    {27, 0.0f, IOBlockSpec().Text("rise")},
	    {28, 0.0f, IOBlockSpec().Int(0).Int(0).Text("sparks").Int(7).Int(1)},
	    {60, 1.0f, IOBlockSpec().Float(2).Float(0).Float(0).Float(4).Int(0).Float(0).Float(0).Float(0).Int(0).Int(0).Int(1)},
	};
	IOEventSpec oReset;
	oReset.m_iEvent = 48;
	// The reset event needs a state record of its own; without one the whole template is refused.
	oReset.m_oParameters = VarenFormats::IOStateBlock(10, 0, 0.0f, true, true);
	oSpec.m_vecEvents = {oLoaded, oTouch, oCounter, oTimer, oReset};
	return oSpec;
}

// One track with one channel of two keys. The case offsets in IODataKeyAt assume this shape, and
// key 1 is the one that carries a time and a changed transform to read back.
VarenFormats::IOKeyframeSpec IODataRiseKeys()
{
	IOKeyframeSpec oSpec;
	oSpec.m_strSymbol = "lift_rise";
	oSpec.m_fLength = 2.0f;
	VarenFormats::IOTrackSpec oTrack;
	// The id of the lift in IODataObjects. The track stores the number, while its entity pointer
	// is still null when the data has just been loaded.
	oTrack.m_iEntityId = 3;
	oTrack.m_fEndTime = 2.0f;
	VarenFormats::IOChannelSpec oChannel;
	oChannel.m_vecKeys.resize(2);
	oChannel.m_vecKeys[1].m_fTime = 2.0f;
	oChannel.m_vecKeys[1].m_afTransform[13] = 6.0f;
	oTrack.m_vecChannels = {oChannel};
	oSpec.m_vecTracks = {oTrack};
	return oSpec;
}

// A lift with a mesh, a collision body and a keyframe component, and a plain switch.
IOObjectsSpec IODataObjects()
{
	IOObjectsSpec oSpec;
	IOObjectSpec oLift;
	oLift.m_iId = 3;
	oLift.m_strName = "lift01";
	oLift.m_afPosition = {1, 2, 3, 1};
	oLift.m_strTemplate = "lift.vrb";
	// Links event 1, action 2, which in the lift template is the signal with selector 1. The ids
	// are the switch and -1; a link may hold -1, although an object record may not.
	oLift.m_vecLinks = {{1, 2, {4, -1}}};
	// The component order is fixed by the cases: 0 is the mesh, 1 the body and 2 the keyframe
	// component, which finds its data by the symbol name.
	oLift.m_vecComponents = {VarenFormats::IOMeshComponent("props/lift"), VarenFormats::IOCollisionComponent(1, 0.5f),
	                         VarenFormats::IOKeyframeComponent("lift_rise")};
	IOObjectSpec oSwitch;
	// No template is named for the switch, so its template name is read back as null.
	oSwitch.m_iId = 4;
	oSwitch.m_strName = "switch01";
	oSpec.m_vecObjects = {oLift, oSwitch};
	oSpec.m_vecKeyframes = {IODataRiseKeys()};
	return oSpec;
}

// The template block holds the offset of its event records at byte 8, and a record is 28 bytes
// long, so event 2 starts 56 bytes into them. The cases then add 4 for the action count, 16 and 20
// for the flag condition and 24 for the parameters.
uint32_t IODataEventAt(const RecordImage& a_rImage, uint32_t a_uiBlock, uint32_t a_uiEvent)
{
	return a_rImage.ReadWord(a_uiBlock + 8) + a_uiEvent * 28;
}

// Follows the event's action pointer at byte 8 and steps over 12-byte records. Within an action
// the number is at byte 0 and the argument pointer at byte 8.
uint32_t IODataActionAt(const RecordImage& a_rImage, uint32_t a_uiBlock, uint32_t a_uiEvent, uint32_t a_uiAction)
{
	return a_rImage.ReadWord(IODataEventAt(a_rImage, a_uiBlock, a_uiEvent) + 8) + a_uiAction * 12;
}

// The list's first word points to the object records, 36 bytes apiece. Record 1, the switch,
// therefore starts 36 bytes after the lift.
uint32_t IODataRecordAt(const RecordImage& a_rImage, uint32_t a_uiList, uint32_t a_uiRecord)
{
	return a_rImage.ReadWord(a_uiList) + a_uiRecord * 36;
}

// Component records are 8 bytes, a kind and a pointer to the data; the record's own pointer to
// them is at byte 28.
uint32_t IODataComponentAt(const RecordImage& a_rImage, uint32_t a_uiList, uint32_t a_uiRecord, uint32_t a_uiComponent)
{
	return a_rImage.ReadWord(IODataRecordAt(a_rImage, a_uiList, a_uiRecord) + 28) + a_uiComponent * 8;
}

// Goes from the data block to its first track, that track's first channel and then to the key,
// each pointer being the first word of its record. It takes the image's first symbol to be the
// keyframe data, which holds for images written from IODataObjects. Keys are 28 bytes apart.
uint32_t IODataKeyAt(const RecordImage& a_rImage, uint32_t a_uiKey)
{
	const uint32_t uiBlock = a_rImage.Symbols()[0].second;
	const uint32_t uiChannel = a_rImage.ReadWord(a_rImage.ReadWord(uiBlock));
	return a_rImage.ReadWord(uiChannel) + a_uiKey * 28;
}

// Holds the in-memory files, the container and the log that the helpers share. The container is a
// member and not a local of the helpers, so a test can go on reading records or look up more
// symbols after a helper has returned.
class AIODataTest : public testing::Test
{
protected:
	void SetUp() override
	{
		m_oLog.Clear();
	}

	// Closes the container before loading, so one fixture can go through many images under the
	// same file name. The fatal assertion needs a function returning void, which is why loading is
	// split from the helpers that return a result.
	void Load(const RecordImage& a_rImage)
	{
		m_oFiles.Add("io.vrb", a_rImage);
		m_oVRB.Close();
		ASSERT_EQ(m_oVRB.Load("io.vrb", 0), Varen::TVRB::ERROR_OK);
	}

	// Writes the sound lift template, hands the image and the block's offset to a_fnBreak and
	// checks the loaded result. Patching comes before loading, because the offsets address the
	// image and not the loaded memory.
	TBOOL CheckTemplate(const std::function<void(RecordImage&, uint32_t)>& a_fnBreak)
	{
		RecordImage oImage;
		const uint32_t uiBlock = VarenFormats::WriteIOTemplate(oImage, IODataLiftTemplate());
		a_fnBreak(oImage, uiBlock);
		Load(oImage);
		return AIOData::CheckTemplate(&m_oVRB, static_cast<const AIOObjectData*>(m_oVRB.GetSymbol("lift_main")), "lift_main");
	}

	// The counterpart for object lists. The callback receives the list's offset, and a null result
	// means that the container was refused; the container stays loaded either way.
	const AIOObjectList* FindObjects(const IOObjectsSpec& a_rSpec, const std::function<void(RecordImage&, uint32_t)>& a_fnBreak)
	{
		RecordImage oImage;
		const uint32_t uiList = VarenFormats::WriteIOObjects(oImage, a_rSpec);
		a_fnBreak(oImage, uiList);
		Load(oImage);
		return AIOData::FindObjects(&m_oVRB);
	}

	GameTest::ContainerFiles m_oFiles;
	Varen::TVRB m_oVRB;
	VarenTest::LogCapture m_oLog;
};

TEST_F(AIODataTest, AWrittenTemplateIsReadInPlace)
{
	// An empty callback leaves the image as written, so a failure here points to the writer or to
	// the checks and not to a patch.
	ASSERT_TRUE(CheckTemplate([](RecordImage&, uint32_t) {}));
	EXPECT_TRUE(m_oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING).empty());
	const AIOObjectData* pData = static_cast<const AIOObjectData*>(m_oVRB.GetSymbol("lift_main"));
	ASSERT_EQ(pData->numEvents, 5);
	const AIOEventData& rLoaded = pData->events.Get()[0];
	const AIOStateData* pState = rLoaded.GetParameters<AIOStateData>();
	EXPECT_EQ(pState->hitPoints, 10);
	EXPECT_EQ(pState->visible, 1);
	EXPECT_EQ(pState->blue, 3);
	EXPECT_EQ(rLoaded.numActions, 0);

	const AIOEventData& rTouch = pData->events.Get()[1];
	EXPECT_EQ(rTouch.event, 4);
	EXPECT_FLOAT_EQ(rTouch.cooldown, 2.0f);
	// The touch event was given no parameters, and that is accepted for event 4; the counter and
	// reset events below it are refused without theirs.
	EXPECT_EQ(rTouch.parameters.Get(), nullptr);
	ASSERT_EQ(rTouch.numActions, 3);
	EXPECT_EQ(rTouch.actions.Get()[0].action, 68);
	EXPECT_FLOAT_EQ(rTouch.actions.Get()[1].delay, 0.5f);
	EXPECT_EQ(rTouch.actions.Get()[1].GetArguments<AIOCounterArgs>()->value, 1);
	EXPECT_EQ(rTouch.actions.Get()[2].GetArguments<AIOSignalArgs>()->selector, 1);

	EXPECT_EQ(*pData->events.Get()[2].GetParameters<TINT32>(), 3);
	EXPECT_EQ(pData->events.Get()[2].actions.Get()[0].arguments.Get(), nullptr);
	const AIOEventData& rTimer = pData->events.Get()[3];
	EXPECT_EQ(rTimer.flagCondition, 15);
	EXPECT_STREQ(rTimer.actions.Get()[0].GetArguments<AIOAnimationArgs>()->sequenceName, "rise");
	const AIOStartEffectArgs* pEffect = rTimer.actions.Get()[1].GetArguments<AIOStartEffectArgs>();
	EXPECT_STREQ(pEffect->effectName, "sparks");
	EXPECT_EQ(pEffect->key, 7);
	const AIOMoveArgs* pMove = rTimer.actions.Get()[2].GetArguments<AIOMoveArgs>();
	EXPECT_FLOAT_EQ(pMove->duration, 2.0f);
	EXPECT_FLOAT_EQ(pMove->offsetZ, 4.0f);
	EXPECT_EQ(pMove->completion, 1);
}

// Damages one place per case and expects a refusal, one warning and a text that names the fault.
// Both sides of a limit are tried where there are two, such as action numbers -1 and 79 around the
// range 0..78.
TEST_F(AIODataTest, EachBadTemplateIsRefusedWithOneErrorLine)
{
	struct IODataTemplateCase
	{
		const char* m_szName;
		std::function<void(RecordImage&, uint32_t)> m_fnBreak;
		const char* m_szFault;
	};
	// The cut-off cases point a block at the last 8 bytes: a move needs 44, so it runs past the
	// end. The case at Size() - 6 uses action 34, which reads no arguments, so its length cannot
	// be at fault; it is the pointer's alignment that is refused, as Size() - 4 passes in
	// UnreadFieldsPass.
	const std::vector<IODataTemplateCase> vecCases = {
	    {"action 79", [](RecordImage& r, uint32_t b) { r.PatchWord(IODataActionAt(r, b, 1, 1), 79); }, "not 0..78"},
	    {"action -1", [](RecordImage& r, uint32_t b) { r.PatchWord(IODataActionAt(r, b, 1, 0), 0xFFFFFFFFu); }, "not 0..78"},
	    {"move block cut by the file's end",
	     [](RecordImage& r, uint32_t b) { r.PatchPointer(IODataActionAt(r, b, 3, 2) + 8, r.Size() - 8); }, "argument block"},
	    {"a block of no action's size out of line",
	     [](RecordImage& r, uint32_t b) { r.PatchPointer(IODataActionAt(r, b, 2, 0) + 8, r.Size() - 6); }, "argument block"},
	    {"counter change without its block",
	     [](RecordImage& r, uint32_t b) { r.PatchPointer(IODataActionAt(r, b, 1, 1) + 8, RecordImage::NULL_TARGET); },
	     "argument block"},
	    {"sequence name missing",
	     [](RecordImage& r, uint32_t b) { r.PatchPointer(r.ReadWord(IODataActionAt(r, b, 3, 0) + 8), RecordImage::NULL_TARGET); },
	     "sequence name"},
	    {"effect name missing",
	     [](RecordImage& r, uint32_t b) { r.PatchPointer(r.ReadWord(IODataActionAt(r, b, 3, 1) + 8) + 8, RecordImage::NULL_TARGET); },
	     "effect's name"},
	    {"event count past the file", [](RecordImage& r, uint32_t b) { r.PatchWord(b + 4, 1000); }, "event records"},
	    {"negative event count", [](RecordImage& r, uint32_t b) { r.PatchWord(b + 4, 0xFFFFFFFFu); }, "event records"},
	    {"negative action count", [](RecordImage& r, uint32_t b) { r.PatchWord(IODataEventAt(r, b, 1) + 4, 0xFFFFFFFFu); },
	     "action records"},
	    {"action count past the file", [](RecordImage& r, uint32_t b) { r.PatchWord(IODataEventAt(r, b, 1) + 4, 100000); },
	     "action records"},
	    {"counter event without threshold",
	     [](RecordImage& r, uint32_t b) { r.PatchPointer(IODataEventAt(r, b, 2) + 24, RecordImage::NULL_TARGET); },
	     "no parameter record"},
	    {"state record cut by the file's end",
	     [](RecordImage& r, uint32_t b) { r.PatchPointer(IODataEventAt(r, b, 0) + 24, r.Size() - 8); }, "parameter record"},
	    {"reset without state",
	     [](RecordImage& r, uint32_t b) { r.PatchPointer(IODataEventAt(r, b, 4) + 24, RecordImage::NULL_TARGET); },
	     "no parameter record"},
	    {"negative flag condition",
	     [](RecordImage& r, uint32_t b) {
		     // The condition has to be switched on first, since a negative value with the switch
		     // off is accepted.
		     r.PatchWord(IODataEventAt(r, b, 1) + 16, 1);
		     r.PatchWord(IODataEventAt(r, b, 1) + 20, 0xFFFFFFFFu);
	     },
	     "flag condition"},
	};
	for (const IODataTemplateCase& rCase : vecCases) {
		SCOPED_TRACE(rCase.m_szName);
		// The cases share one capture, so without this the count below would include the lines of
		// earlier cases.
		m_oLog.Clear();
		EXPECT_FALSE(CheckTemplate(rCase.m_fnBreak));
		ASSERT_EQ(m_oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING).size(), 1u);
		EXPECT_NE(m_oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING)[0].find("2 IO template \"lift_main\" refused"), std::string::npos) << m_oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING)[0];
		EXPECT_NE(m_oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING)[0].find(rCase.m_szFault), std::string::npos) << m_oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING)[0];
	}
}

TEST_F(AIODataTest, UnreadFieldsPass)
{
	// A negative type without its switch, and an action that reads no arguments with a block of
	// one field.
	EXPECT_TRUE(CheckTemplate([](RecordImage& r, uint32_t b) {
		// Byte 20 alone is changed and the switch at byte 16 stays off, so the -1 is not looked
		// at.
		r.PatchWord(IODataEventAt(r, b, 1) + 20, 0xFFFFFFFFu);
		// Leaves four bytes for a block that action 34 does not read; the place is in line and
		// inside the file, and that is enough.
		r.PatchPointer(IODataActionAt(r, b, 2, 0) + 8, r.Size() - 4);
	}));
	EXPECT_TRUE(m_oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING).empty());
}

TEST_F(AIODataTest, ArgumentSizesFollowTheActionNumber)
{
	// The sizes are four times the number of fields, for example 52 bytes for the 13 fields of
	// action 65. Numbers outside 0..78 give 0 instead of failing, so a size of 0 does not tell an
	// unknown action from one without arguments.
	const std::vector<std::pair<TINT, TUINT32>> vecSizes = {
	    {12, 8}, {77, 8}, {18, 4}, {23, 8}, {27, 4}, {28, 20}, {34, 0}, {39, 24}, {45, 8}, {59, 44},
	    {60, 44}, {62, 8}, {63, 20}, {65, 52}, {67, 12}, {68, 16}, {69, 0}, {30, 0}, {-1, 0}, {79, 0},
	};
	for (const auto& [iAction, uiSize] : vecSizes) EXPECT_EQ(AIOData::GetArgumentSize(iAction), uiSize) << iAction;
}

TEST_F(AIODataTest, WrittenObjectsAndKeyframesAreReadInPlace)
{
	const AIOObjectList* pList = FindObjects(IODataObjects(), [](RecordImage&, uint32_t) {});
	ASSERT_NE(pList, nullptr);
	EXPECT_TRUE(m_oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING).empty());
	ASSERT_EQ(pList->numRecords, 2);
	const AIOObjectRecord& rLift = pList->records.Get()[0];
	EXPECT_EQ(rLift.id, 3);
	EXPECT_STREQ(rLift.name, "lift01");
	EXPECT_FLOAT_EQ(rLift.position.Get()[1], 2.0f);
	// The spec sets no rotation, so this is the writer's default, whose last element is 1.
	EXPECT_FLOAT_EQ(rLift.rotation.Get()[3], 1.0f);
	EXPECT_STREQ(rLift.templateName, "lift.vrb");
	ASSERT_EQ(rLift.numLinks, 1);
	EXPECT_EQ(rLift.links.Get()[0].actionIndex, 2);
	ASSERT_EQ(rLift.links.Get()[0].numIds, 2);
	EXPECT_EQ(rLift.links.Get()[0].ids.Get()[1], -1);
	ASSERT_EQ(rLift.numComponents, 3);
	const AIOMeshComponentData* pMesh = rLift.components.Get()[0].GetData<AIOMeshComponentData>();
	EXPECT_STREQ(pMesh->modelName, "props/lift");
	EXPECT_FLOAT_EQ(pMesh->scale.Get()[2], 1.0f);
	const AIOCollisionComponentData* pBody = rLift.components.Get()[1].GetData<AIOCollisionComponentData>();
	EXPECT_EQ(pBody->flags, 1);
	EXPECT_FLOAT_EQ(pBody->conveyorSpeed, 0.5f);
	EXPECT_EQ(rLift.components.Get()[2].componentType, AIOComponentData::KEYFRAME_COMPONENT);
	EXPECT_EQ(pList->records.Get()[1].templateName.Get(), nullptr);

	const AIOKeyframeData* pKeys = static_cast<const AIOKeyframeData*>(m_oVRB.GetSymbol("lift_rise"));
	ASSERT_NE(pKeys, nullptr);
	EXPECT_FLOAT_EQ(pKeys->length, 2.0f);
	EXPECT_FLOAT_EQ(pKeys->currentTime, 0.0f);
	const AIOKeyframeTrack& rTrack = pKeys->tracks.Get()[0];
	EXPECT_EQ(rTrack.entityId, 3);
	EXPECT_EQ(rTrack.entity.Get(), nullptr);
	const AIOKeyframeKey& rKey = rTrack.channels.Get()[0].keys.Get()[1];
	// Nine is also the lowest count the check accepts; a key with eight is refused in the cases
	// below.
	EXPECT_EQ(rKey.componentCount, 9);
	EXPECT_FLOAT_EQ(rKey.time, 2.0f);
	EXPECT_FLOAT_EQ(rKey.transform.Get()[13], 6.0f);
}

// Covers the records, their links and components, and the keyframe data that a component names. An
// object id must lie in 0..1023, so 1024 and -1 both fail, and a fault inside keyframe data
// refuses the object list as a whole.
TEST_F(AIODataTest, EachBadObjectContainerIsRefusedWithAClearLine)
{
	struct IODataObjectsCase
	{
		const char* m_szName;
		std::function<void(RecordImage&, uint32_t)> m_fnBreak;
		const char* m_szFault;
	};
	const std::vector<IODataObjectsCase> vecCases = {
	    {"id 1024", [](RecordImage& r, uint32_t l) { r.PatchWord(IODataRecordAt(r, l, 1), 1024); }, "entity slot"},
	    {"id -1", [](RecordImage& r, uint32_t l) { r.PatchWord(IODataRecordAt(r, l, 1), 0xFFFFFFFFu); }, "entity slot"},
	    {"no name", [](RecordImage& r, uint32_t l) { r.PatchPointer(IODataRecordAt(r, l, 0) + 4, RecordImage::NULL_TARGET); },
	     "name"},
	    {"position cut by the file's end", [](RecordImage& r, uint32_t l) { r.PatchPointer(IODataRecordAt(r, l, 1) + 8, r.Size() - 8); },
	     "position"},
	    {"record count past the file", [](RecordImage& r, uint32_t l) { r.PatchWord(l + 4, 5000); }, "object records"},
	    {"link count past the file", [](RecordImage& r, uint32_t l) { r.PatchWord(IODataRecordAt(r, l, 0) + 24, 0xFFFF); },
	     "link table"},
	    {"link id 1024",
	     [](RecordImage& r, uint32_t l) { r.PatchWord(r.ReadWord(r.ReadWord(IODataRecordAt(r, l, 0) + 20) + 8), 1024); },
	     "link's entity id"},
	    {"negative id count",
	     [](RecordImage& r, uint32_t l) { r.PatchWord(r.ReadWord(IODataRecordAt(r, l, 0) + 20) + 12, 0xFFFFFFFFu); },
	     "link's entity ids"},
	    {"component count past the file", [](RecordImage& r, uint32_t l) { r.PatchWord(IODataRecordAt(r, l, 0) + 32, 100000); },
	     "component records"},
	    {"model name not contained",
	     [](RecordImage& r, uint32_t l) {
		     // Component 0's data pointer leads to the mesh block, whose first word leads to the
		     // text. Four characters are overwritten in place, so the length and the terminator
		     // stay and just the spelling of the name is at fault.
		     const uint32_t uiName = r.ReadWord(r.ReadWord(IODataComponentAt(r, l, 0, 0) + 4));
		     r.PatchWord(uiName, 0x6F72702Fu);
	     },
	     "model name"},
	    {"body without translation",
	     [](RecordImage& r, uint32_t l) { r.PatchPointer(r.ReadWord(IODataComponentAt(r, l, 0, 1) + 4) + 12, RecordImage::NULL_TARGET); },
	     "collision component's translation"},
	    {"keyframe component without block",
	     [](RecordImage& r, uint32_t l) { r.PatchPointer(IODataComponentAt(r, l, 0, 2) + 4, RecordImage::NULL_TARGET); },
	     "keyframe component's block"},
	    {"key of eight types", [](RecordImage& r, uint32_t) { r.PatchWord(IODataKeyAt(r, 1), 8); }, "keyframe component's data"},
	    {"key types cut by the file's end",
	     [](RecordImage& r, uint32_t) { r.PatchPointer(IODataKeyAt(r, 0) + 16, r.Size() - 6); }, "keyframe component's data"},
	    {"track entity id 5000",
	     [](RecordImage& r, uint32_t) { r.PatchWord(r.ReadWord(r.Symbols()[0].second) + 8, 5000); }, "keyframe component's data"},
	    {"tracks over a record's position",
	     [](RecordImage& r, uint32_t l) { r.PatchPointer(r.Symbols()[0].second, r.ReadWord(IODataRecordAt(r, l, 1) + 8)); },
	     "overlaps"},
	};
	for (const IODataObjectsCase& rCase : vecCases) {
		SCOPED_TRACE(rCase.m_szName);
		m_oLog.Clear();
		EXPECT_EQ(FindObjects(IODataObjects(), rCase.m_fnBreak), nullptr);
		ASSERT_FALSE(m_oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING).empty());
		// The last line is examined because a keyframe fault is logged twice, first for the data
		// itself and then for the object list that uses it.
		EXPECT_NE(m_oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING).back().find("2 IO objects refused"), std::string::npos) << m_oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING).back();
		EXPECT_NE(m_oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING).back().find(rCase.m_szFault), std::string::npos) << m_oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING).back();
	}
}

TEST_F(AIODataTest, KeyframeFaultsNameTheDataAndWhere)
{
	// Patches key 1 to eight types. The first line must give the track and key, the second the
	// object record and the component's index, here record 0 and entry 2.
	EXPECT_EQ(FindObjects(IODataObjects(), [](RecordImage& r, uint32_t) { r.PatchWord(IODataKeyAt(r, 1), 8); }), nullptr);
	ASSERT_EQ(m_oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING).size(), 2u);
	EXPECT_EQ(m_oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING)[0],
	          "2 IO keyframe data \"lift_rise\" refused: a key has fewer than nine interpolation types (track 0, key 1)");
	EXPECT_EQ(m_oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING)[1], "2 IO objects refused: a keyframe component's data is refused (record 0, entry 2)");

	// Bound on its own, as a component binds it.
	m_oLog.Clear();
	// The refusal above did not close the container, so the same data can be looked up and checked
	// directly. This time there is no object list around it and one line is expected.
	EXPECT_FALSE(AIOData::CheckKeyframeData(&m_oVRB, static_cast<const AIOKeyframeData*>(m_oVRB.GetSymbol("lift_rise")), "lift_rise"));
	EXPECT_EQ(m_oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING).size(), 1u);
}

TEST_F(AIODataTest, KindsAndDataTheComponentsDoNotReadPass)
{
	// Starts from the sound list and gives the switch extra components. The lift already names
	// "lift_rise", so naming it again tests that a shared block is not taken for an overlap.
	IOObjectsSpec oSpec = IODataObjects();
	// An unknown kind, a sound (its own reader checks its block), a keyframe component whose
	// symbol is absent (it stays inert), a mesh without a model, and two keyframe components
	// sharing one data block.
	oSpec.m_vecObjects[1].m_vecComponents = {
	    {7, IOBlockSpec()},
	    {AIOComponentData::SOUND_COMPONENT, IOBlockSpec()},
	    VarenFormats::IOKeyframeComponent("nowhere"),
	    VarenFormats::IOMeshComponent(""),
	    VarenFormats::IOKeyframeComponent("lift_rise"),
	};
	EXPECT_NE(FindObjects(oSpec, [](RecordImage&, uint32_t) {}), nullptr);
	EXPECT_TRUE(m_oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING).empty());
}

TEST_F(AIODataTest, AContainerWithoutTheObjectListIsNamed)
{
	// The container itself is sound and has a symbol, just not the one the lookup wants, so the
	// message must name the missing symbol.
	RecordImage oImage;
	VarenFormats::WriteIOKeyframeData(oImage, IODataRiseKeys());
	Load(oImage);
	EXPECT_EQ(AIOData::FindObjects(&m_oVRB), nullptr);
	ASSERT_EQ(m_oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING).size(), 1u);
	EXPECT_EQ(m_oLog.WithLevels(Varen::TUtil::LOGLEVEL_WARNING)[0], "2 IO objects: the container has no symbol \"IOObjects\"");
}

} // namespace
