/*
 * Builds two binary images of a sample level's scripted objects: one of the templates, which pair
 * events with actions, and one of the placed objects with their keyframe track. Touching the lift
 * starts the driver object's keys, which move the lift, and signals the autosave trigger. The two
 * images are tied together only by names, ids and positions in lists, so a change in one usually
 * needs its match in the other.
 */
#include "tools/sampledata/SampleIO.h"

#include <array>

#include "tools/formats/IOTemplateWriter.h"
#include "tools/formats/RecordImage.h"

namespace SampleData {

namespace {

using namespace VarenFormats;

// Action and event numbers the sample scripts use.
constexpr int32_t EVENT_PlayerEnter = 6;
constexpr int32_t EVENT_Signal1 = 12;
constexpr int32_t EVENT_CheckPoint = 58;
// Same number as EVENT_Signal1: the lift sends this action and the autosave template answers the
// event.
constexpr int32_t ACTION_Signal1 = 12;
constexpr int32_t ACTION_AddToCounter = 19;
constexpr int32_t ACTION_Autosave = 34;
constexpr int32_t ACTION_CheckPointOn = 56;
constexpr int32_t ACTION_CheckPoint = 58;
constexpr int32_t ACTION_KeyframeStart = 68;
constexpr int32_t SELECTOR_Self = 0;
constexpr int32_t SELECTOR_Links = 1;

IOActionSpec Action(int32_t a_iAction, IOBlockSpec a_oArguments = {})
{
	IOActionSpec oAction;
	oAction.m_iAction = a_iAction;
	oAction.m_oArguments = a_oArguments;
	return oAction;
}

IOEventSpec Event(int32_t a_iEvent, std::vector<IOActionSpec> a_vecActions)
{
	IOEventSpec oEvent;
	oEvent.m_iEvent = a_iEvent;
	oEvent.m_vecActions = a_vecActions;
	return oEvent;
}

// A touch plays the driver's keys once, forward, counts itself and signals the linked autosave
// trigger.
IOTemplateSpec LiftTemplate()
{
	// The order of these actions matters: IOObjects links by index, so action 0 finds the keys
	// object and action 2 the autosave trigger. Inserting an action before either means
	// renumbering those links.
	return {"lift",
	        {Event(EVENT_PlayerEnter, {Action(ACTION_KeyframeStart, IOBlockSpec().Int(0).Int(0).Int(0).Int(0)),
	                                   Action(ACTION_AddToCounter, IOBlockSpec().Int(1)),
	                                   Action(ACTION_Signal1, IOBlockSpec().Int(SELECTOR_Links).Int(0))})}};
}

// Listed by the game status's checkpoint event; switched on by a touch.
IOTemplateSpec CheckPointTemplate()
{
	IOEventSpec oCheckPoint = Event(EVENT_CheckPoint, {Action(ACTION_CheckPoint, IOBlockSpec().Int(SELECTOR_Self))});
	oCheckPoint.m_oParameters.Int(1);
	return {"checkpoint", {oCheckPoint, Event(EVENT_PlayerEnter, {Action(ACTION_CheckPointOn)})}};
}

IOTemplateSpec AutosaveTemplate()
{
	// Saves either on the lift's signal or when the player touches the trigger itself.
	return {"autosave", {Event(EVENT_Signal1, {Action(ACTION_Autosave)}), Event(EVENT_PlayerEnter, {Action(ACTION_Autosave)})}};
}

// An unrotated, unscaled transform whose last four values hold the position.
std::array<float, 16> Placement(float a_fY)
{
	return {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, IO_LIFT_X, a_fY, IO_LIFT_Z, 1};
}

IOKeyframeSpec LiftKeys()
{
	IOChannelSpec oChannel;
	for (int i = 0; i < IO_LIFT_KEYS; i++) {
		// Runs from 0 to exactly 1, so three keys would give 0, 0.5 and 1. IO_LIFT_KEYS must be at
		// least 2, or this divides zero by zero.
		const float fPart = float(i) / float(IO_LIFT_KEYS - 1);
		IOKeySpec oKey;
		oKey.m_fTime = fPart * IO_LIFT_RISE_TIME;
		// The rise is subtracted, so up is towards smaller y. The first key equals the lift's
		// placed position, so starting the keys causes no jump.
		oKey.m_afTransform = Placement(IO_LIFT_Y - fPart * IO_LIFT_RISE);
		oChannel.m_vecKeys.push_back(oKey);
	}
	IOTrackSpec oTrack;
	// The track moves the lift, though the keys belong to the separate driver object.
	oTrack.m_iEntityId = ID_IO_LIFT;
	oTrack.m_fStartTime = 0.0f;
	oTrack.m_fEndTime = IO_LIFT_RISE_TIME;
	oTrack.m_vecChannels = {oChannel};
	return {"lift_keys", IO_LIFT_RISE_TIME, {oTrack}};
}

IOObjectSpec Object(int32_t a_iId, const char* a_szName, const char* a_szTemplate, float a_fZ)
{
	IOObjectSpec oObject;
	oObject.m_iId = a_iId;
	oObject.m_strName = a_szName;
	oObject.m_strTemplate = a_szTemplate;
	oObject.m_afPosition = {IO_LIFT_X, IO_LIFT_Y, a_fZ, 1.0f};
	return oObject;
}

} // namespace

std::vector<uint8_t> IOTemplates()
{
	RecordImage oImage;
	for (const IOTemplateSpec& rTemplate : {LiftTemplate(), CheckPointTemplate(), AutosaveTemplate()})
		WriteIOTemplate(oImage, rTemplate);
	return oImage.ToVRB();
}

std::vector<uint8_t> IOObjects()
{
	IOObjectSpec oLift = Object(ID_IO_LIFT, "io_lift", "lift.vrb", IO_LIFT_Z);
	oLift.m_vecComponents = {IOCollisionComponent(1)};
	// The touch event's first action plays the driver's keys, its third signals the autosave
	// trigger.
	oLift.m_vecLinks = {IOLinkSpec{0, 0, {ID_IO_LIFT_KEYS}}, IOLinkSpec{0, 2, {ID_IO_AUTOSAVE}}};
	IOObjectSpec oKeys = Object(ID_IO_LIFT_KEYS, "io_lift_keys", "", IO_LIFT_Z);
	// Must match the name LiftKeys gives its keyframes.
	oKeys.m_vecComponents = {IOKeyframeComponent("lift_keys")};
	IOObjectsSpec oObjects;
	oObjects.m_vecObjects = {oLift, oKeys, Object(ID_IO_CHECKPOINT, "CheckPoint1", "checkpoint.vrb", IO_LIFT_Z + IO_SPACING),
	                         Object(ID_IO_AUTOSAVE, "io_autosave", "autosave.vrb", IO_LIFT_Z + 2.0f * IO_SPACING)};
	oObjects.m_vecKeyframes = {LiftKeys()};
	RecordImage oImage;
	WriteIOObjects(oImage, oObjects);
	return oImage.ToVRB();
}

} // namespace SampleData
