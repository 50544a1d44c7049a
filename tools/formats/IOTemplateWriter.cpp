/*
 * Serialises entity templates, keyframe data and object lists into a RecordImage. The writers
 * share one pattern: reserve a whole array of zeroed records, patch the parent's pointer to it,
 * then fill each record while its children are appended further on. This keeps arrays contiguous
 * however much data their elements own, and leaves fields that are not patched at zero.
 * IOBlockSpec collects loosely typed fields in the same spirit and lays them out when Write runs.
 * Counts and pointers are stored separately, so an empty array is a zero count with a null
 * pointer.
 */
#include "tools/formats/IOTemplateWriter.h"

#include "tools/formats/RecordImage.h"

namespace VarenFormats {

namespace {

// These sizes are both the amount reserved per record and the stride between records, so they have
// to agree with the field offsets patched below.
constexpr uint32_t EVENT_SIZE = 28;
constexpr uint32_t ACTION_SIZE = 12;
constexpr uint32_t RECORD_SIZE = 36;
constexpr uint32_t LINK_SIZE = 16;
constexpr uint32_t COMPONENT_SIZE = 8;
constexpr uint32_t TRACK_SIZE = 24;
constexpr uint32_t CHANNEL_SIZE = 12;
constexpr uint32_t KEY_SIZE = 28;
constexpr int32_t KEYFRAME_COMPONENT = 99;
constexpr int32_t MESH_COMPONENT = 4;
constexpr int32_t COLLISION_COMPONENT = 5;

uint32_t WriteBlockOrNull(RecordImage& a_rImage, const IOBlockSpec& a_rBlock)
{
	return a_rBlock.IsEmpty() ? RecordImage::NULL_TARGET : a_rBlock.Write(a_rImage);
}

uint32_t WriteFloats(RecordImage& a_rImage, const float* a_pfValues, size_t a_uiCount)
{
	// Texts may end at any byte, so the floats are realigned here instead of relying on the
	// caller.
	a_rImage.Align(4);
	return a_rImage.AppendFloats(a_pfValues, a_uiCount);
}

// An array of a_uiCount placeholder records; returns its offset (null when empty).
uint32_t AppendRecords(RecordImage& a_rImage, size_t a_uiCount, uint32_t a_uiSize)
{
	a_rImage.Align(4);
	return a_uiCount == 0 ? RecordImage::NULL_TARGET : a_rImage.AppendZeros(a_uiCount * a_uiSize);
}

// The event record must already exist, as its action pointer is patched here. Argument blocks land
// behind the complete action array, which keeps action a at uiActions + a * 12.
void WriteActions(RecordImage& a_rImage, uint32_t a_uiEvent, const IOEventSpec& a_rEvent)
{
	const uint32_t uiActions = AppendRecords(a_rImage, a_rEvent.m_vecActions.size(), ACTION_SIZE);
	a_rImage.PatchPointer(a_uiEvent + 8, uiActions);
	for (size_t a = 0; a < a_rEvent.m_vecActions.size(); a++) {
		const IOActionSpec& rAction = a_rEvent.m_vecActions[a];
		const uint32_t uiAction = uiActions + uint32_t(a) * ACTION_SIZE;
		a_rImage.PatchWord(uiAction, uint32_t(rAction.m_iAction));
		a_rImage.PatchFloat(uiAction + 4, rAction.m_fDelay);
		a_rImage.PatchPointer(uiAction + 8, WriteBlockOrNull(a_rImage, rAction.m_oArguments));
	}
}

void WriteKey(RecordImage& a_rImage, uint32_t a_uiKey, const IOKeySpec& a_rKey)
{
	a_rImage.PatchWord(a_uiKey, uint32_t(a_rKey.m_vecTypes.size()));
	a_rImage.PatchFloat(a_uiKey + 4, a_rKey.m_fTime);
	// The types are 16 bits each, so two-byte alignment is enough. Nine of them take 18 bytes,
	// after which WriteFloats pads again before the transform.
	a_rImage.Align(2);
	const uint32_t uiTypes = a_rImage.Append(a_rKey.m_vecTypes.data(), a_rKey.m_vecTypes.size() * sizeof(int16_t));
	// With no types nothing was appended, so uiTypes would point at whatever comes next; a null
	// pointer is stored instead.
	a_rImage.PatchPointer(a_uiKey + 16, a_rKey.m_vecTypes.empty() ? RecordImage::NULL_TARGET : uiTypes);
	a_rImage.PatchPointer(a_uiKey + 24, WriteFloats(a_rImage, a_rKey.m_afTransform.data(), a_rKey.m_afTransform.size()));
}

// Fills one reserved track and appends its channels, then each channel's keys, then each key's
// data. The word at offset 12 is left at its reserved zero.
void WriteTrack(RecordImage& a_rImage, uint32_t a_uiTrack, const IOTrackSpec& a_rTrack)
{
	a_rImage.PatchWord(a_uiTrack + 4, uint32_t(a_rTrack.m_vecChannels.size()));
	a_rImage.PatchWord(a_uiTrack + 8, uint32_t(a_rTrack.m_iEntityId));
	a_rImage.PatchFloat(a_uiTrack + 16, a_rTrack.m_fStartTime);
	a_rImage.PatchFloat(a_uiTrack + 20, a_rTrack.m_fEndTime);
	const uint32_t uiChannels = AppendRecords(a_rImage, a_rTrack.m_vecChannels.size(), CHANNEL_SIZE);
	a_rImage.PatchPointer(a_uiTrack, uiChannels);
	for (size_t c = 0; c < a_rTrack.m_vecChannels.size(); c++) {
		const std::vector<IOKeySpec>& rKeys = a_rTrack.m_vecChannels[c].m_vecKeys;
		// When there are no channels uiChannels is the null marker, but the loop then does not
		// run, so it is never used as a base offset. The same holds for the other record arrays
		// here.
		const uint32_t uiChannel = uiChannels + uint32_t(c) * CHANNEL_SIZE;
		a_rImage.PatchWord(uiChannel + 4, uint32_t(rKeys.size()));
		const uint32_t uiKeys = AppendRecords(a_rImage, rKeys.size(), KEY_SIZE);
		a_rImage.PatchPointer(uiChannel, uiKeys);
		for (size_t k = 0; k < rKeys.size(); k++) WriteKey(a_rImage, uiKeys + uint32_t(k) * KEY_SIZE, rKeys[k]);
	}
}

// Fills one reserved object record, appending its name, vectors, links and components as it goes.
// Position and rotation are always written, while a missing template becomes a null pointer and
// not a pointer to an empty text.
void WriteRecord(RecordImage& a_rImage, uint32_t a_uiRecord, const IOObjectSpec& a_rObject)
{
	a_rImage.PatchWord(a_uiRecord, uint32_t(a_rObject.m_iId));
	a_rImage.PatchPointer(a_uiRecord + 4, a_rImage.AppendText(a_rObject.m_strName));
	a_rImage.PatchPointer(a_uiRecord + 8, WriteFloats(a_rImage, a_rObject.m_afPosition.data(), 4));
	a_rImage.PatchPointer(a_uiRecord + 12, WriteFloats(a_rImage, a_rObject.m_afRotation.data(), 4));
	a_rImage.PatchPointer(a_uiRecord + 16,
	                      a_rObject.m_strTemplate.empty() ? RecordImage::NULL_TARGET : a_rImage.AppendText(a_rObject.m_strTemplate));
	// The count field has 16 bits and the mask leaves the upper half of the word zero, so an
	// object should have no more than 65535 links.
	a_rImage.PatchWord(a_uiRecord + 24, uint32_t(a_rObject.m_vecLinks.size() & 0xFFFF));
	const uint32_t uiLinks = AppendRecords(a_rImage, a_rObject.m_vecLinks.size(), LINK_SIZE);
	a_rImage.PatchPointer(a_uiRecord + 20, uiLinks);
	for (size_t l = 0; l < a_rObject.m_vecLinks.size(); l++) {
		const IOLinkSpec& rLink = a_rObject.m_vecLinks[l];
		const uint32_t uiLink = uiLinks + uint32_t(l) * LINK_SIZE;
		a_rImage.PatchWord(uiLink, uint32_t(rLink.m_iEventIndex));
		a_rImage.PatchWord(uiLink + 4, uint32_t(rLink.m_iActionIndex));
		a_rImage.PatchWord(uiLink + 12, uint32_t(rLink.m_vecIds.size()));
		// No Align is needed: the link table starts on a word boundary, and both links and ids are
		// whole words.
		const uint32_t uiIds = a_rImage.Append(rLink.m_vecIds.data(), rLink.m_vecIds.size() * sizeof(int32_t));
		a_rImage.PatchPointer(uiLink + 8, rLink.m_vecIds.empty() ? RecordImage::NULL_TARGET : uiIds);
	}
	a_rImage.PatchWord(a_uiRecord + 32, uint32_t(a_rObject.m_vecComponents.size()));
	const uint32_t uiComponents = AppendRecords(a_rImage, a_rObject.m_vecComponents.size(), COMPONENT_SIZE);
	a_rImage.PatchPointer(a_uiRecord + 28, uiComponents);
	for (size_t c = 0; c < a_rObject.m_vecComponents.size(); c++) {
		const IOComponentSpec& rComponent = a_rObject.m_vecComponents[c];
		const uint32_t uiComponent = uiComponents + uint32_t(c) * COMPONENT_SIZE;
		a_rImage.PatchWord(uiComponent, uint32_t(rComponent.m_iType));
		a_rImage.PatchPointer(uiComponent + 4, WriteBlockOrNull(a_rImage, rComponent.m_oData));
	}
}

} // namespace

// Each of these builder calls adds exactly one four-byte field and returns the block for chaining,
// so the order of calls fixes the offsets: the third call describes the field at offset 8.
IOBlockSpec& IOBlockSpec::Int(int32_t a_iValue)
{
	m_vecFields.push_back({Field::KIND_Word, uint32_t(a_iValue), {}, {}});
	return *this;
}

IOBlockSpec& IOBlockSpec::Float(float a_fValue)
{
	m_vecFields.push_back({Field::KIND_Word, FloatWord(a_fValue), {}, {}});
	return *this;
}

IOBlockSpec& IOBlockSpec::Text(const std::string& a_strText)
{
	m_vecFields.push_back({Field::KIND_Text, 0, a_strText, {}});
	return *this;
}

IOBlockSpec& IOBlockSpec::Floats(const std::vector<float>& a_vecValues)
{
	m_vecFields.push_back({Field::KIND_Floats, 0, {}, a_vecValues});
	return *this;
}

// A null still occupies its slot, so the fields after it keep their offsets.
IOBlockSpec& IOBlockSpec::Null()
{
	m_vecFields.push_back({Field::KIND_Null, 0, {}, {}});
	return *this;
}

// Reserves all fields first and then patches them in order. Texts and float arrays therefore
// gather behind the block, and field i stays at uiBlock + 4 * i. The block itself holds no image
// state, so it can be written more than once.
uint32_t IOBlockSpec::Write(RecordImage& a_rImage) const
{
	a_rImage.Align(4);
	const uint32_t uiBlock = a_rImage.AppendZeros(m_vecFields.size() * 4);
	for (size_t i = 0; i < m_vecFields.size(); i++) {
		const Field& rField = m_vecFields[i];
		const uint32_t uiField = uiBlock + uint32_t(i) * 4;
		switch (rField.m_eKind) {
		case Field::KIND_Word: a_rImage.PatchWord(uiField, rField.m_uiWord); break;
		case Field::KIND_Text: a_rImage.PatchPointer(uiField, a_rImage.AppendText(rField.m_strText)); break;
		case Field::KIND_Floats:
			a_rImage.PatchPointer(uiField, WriteFloats(a_rImage, rField.m_vecFloats.data(), rField.m_vecFloats.size()));
			break;
		case Field::KIND_Null: a_rImage.PatchPointer(uiField, RecordImage::NULL_TARGET); break;
		}
	}
	// A trailing text can end off a word boundary; this leaves the image aligned for whatever is
	// appended next.
	a_rImage.Align(4);
	return uiBlock;
}

// Eight fields make the 32-byte record: hit points at 0, the timer period at 8, the visible and
// active flags at 12 and 16, and the colours from 20 to 28.
IOBlockSpec IOStateBlock(int32_t a_iHitPoints, int32_t a_iCounter, float a_fTimerPeriod, bool a_bVisible, bool a_bActive,
                         int32_t a_iRed, int32_t a_iGreen, int32_t a_iBlue)
{
	return IOBlockSpec()
	    .Int(a_iHitPoints)
	    .Int(a_iCounter)
	    .Float(a_fTimerPeriod)
	    .Int(a_bVisible ? 1 : 0)
	    .Int(a_bActive ? 1 : 0)
	    .Int(a_iRed)
	    .Int(a_iGreen)
	    .Int(a_iBlue);
}

// The text must equal the m_strSymbol of the keyframe data it refers to; nothing here checks that
// such data is written.
IOComponentSpec IOKeyframeComponent(const std::string& a_strSymbol)
{
	return {KEYFRAME_COMPONENT, IOBlockSpec().Text(a_strSymbol)};
}

IOComponentSpec IOMeshComponent(const std::string& a_strModel, const std::array<float, 3>& a_afScale)
{
	IOBlockSpec oBlock;
	// Both branches add a field, here and for the scale, so the block is 16 bytes with or without
	// a model.
	if (a_strModel.empty()) oBlock.Null();
	else oBlock.Text(a_strModel);
	oBlock.Floats({0, 0, 0, 1}).Floats({0, 0, 0, 1});
	if (a_strModel.empty()) oBlock.Null();
	else oBlock.Floats({a_afScale[0], a_afScale[1], a_afScale[2]});
	return {MESH_COMPONENT, oBlock};
}

// The field order puts the flags at offset 8 and the conveyor speed at offset 24, in a block of
// seven fields or 28 bytes.
IOComponentSpec IOCollisionComponent(int32_t a_iFlags, float a_fConveyorSpeed)
{
	return {COLLISION_COMPONENT,
	        IOBlockSpec().Int(0).Int(0).Int(a_iFlags).Floats({0, 0, 0, 1}).Floats({0, 0, 0, 1}).Int(0).Float(a_fConveyorSpeed)};
}

uint32_t WriteIOTemplate(RecordImage& a_rImage, const IOTemplateSpec& a_rSpec)
{
	a_rImage.Align(4);
	const uint32_t uiBlock = a_rImage.AppendWord(0);
	a_rImage.AppendWord(uint32_t(a_rSpec.m_vecEvents.size()));
	// Holds the place of the event pointer, which is patched once the event array has an offset.
	a_rImage.AppendPointer(RecordImage::NULL_TARGET);
	const uint32_t uiEvents = AppendRecords(a_rImage, a_rSpec.m_vecEvents.size(), EVENT_SIZE);
	a_rImage.PatchPointer(uiBlock + 8, uiEvents);
	for (size_t e = 0; e < a_rSpec.m_vecEvents.size(); e++) {
		const IOEventSpec& rEvent = a_rSpec.m_vecEvents[e];
		const uint32_t uiEvent = uiEvents + uint32_t(e) * EVENT_SIZE;
		a_rImage.PatchWord(uiEvent, uint32_t(rEvent.m_iEvent));
		a_rImage.PatchWord(uiEvent + 4, uint32_t(rEvent.m_vecActions.size()));
		a_rImage.PatchFloat(uiEvent + 12, rEvent.m_fCooldown);
		a_rImage.PatchWord(uiEvent + 16, uint32_t(rEvent.m_iUseFlagCondition));
		a_rImage.PatchWord(uiEvent + 20, uint32_t(rEvent.m_iFlagCondition));
		// Parameters and actions are appended per event, behind the full event array, so event 2
		// still starts at uiEvents + 2 * 28 = uiEvents + 56.
		a_rImage.PatchPointer(uiEvent + 24, WriteBlockOrNull(a_rImage, rEvent.m_oParameters));
		WriteActions(a_rImage, uiEvent, rEvent);
	}
	a_rImage.Symbol(a_rSpec.m_strName + "_main", uiBlock);
	return uiBlock;
}

// Writes the 16-byte header with a null track pointer, then appends the tracks and patches the
// pointer at offset 0. The current time starts at zero.
uint32_t WriteIOKeyframeData(RecordImage& a_rImage, const IOKeyframeSpec& a_rSpec)
{
	a_rImage.Align(4);
	const uint32_t uiBlock = a_rImage.AppendPointer(RecordImage::NULL_TARGET);
	a_rImage.AppendWord(uint32_t(a_rSpec.m_vecTracks.size()));
	a_rImage.AppendFloat(0.0f);
	a_rImage.AppendFloat(a_rSpec.m_fLength);
	const uint32_t uiTracks = AppendRecords(a_rImage, a_rSpec.m_vecTracks.size(), TRACK_SIZE);
	a_rImage.PatchPointer(uiBlock, uiTracks);
	for (size_t t = 0; t < a_rSpec.m_vecTracks.size(); t++) WriteTrack(a_rImage, uiTracks + uint32_t(t) * TRACK_SIZE, a_rSpec.m_vecTracks[t]);
	a_rImage.Symbol(a_rSpec.m_strSymbol, uiBlock);
	return uiBlock;
}

uint32_t WriteIOObjects(RecordImage& a_rImage, const IOObjectsSpec& a_rSpec)
{
	// Each keyframe block is complete, symbol included, before the list begins, so none of its
	// data falls between the list header and the object records.
	for (const IOKeyframeSpec& rKeyframes : a_rSpec.m_vecKeyframes) WriteIOKeyframeData(a_rImage, rKeyframes);
	a_rImage.Align(4);
	const uint32_t uiList = a_rImage.AppendPointer(RecordImage::NULL_TARGET);
	a_rImage.AppendWord(uint32_t(a_rSpec.m_vecObjects.size()));
	const uint32_t uiRecords = AppendRecords(a_rImage, a_rSpec.m_vecObjects.size(), RECORD_SIZE);
	a_rImage.PatchPointer(uiList, uiRecords);
	for (size_t o = 0; o < a_rSpec.m_vecObjects.size(); o++)
		WriteRecord(a_rImage, uiRecords + uint32_t(o) * RECORD_SIZE, a_rSpec.m_vecObjects[o]);
	a_rImage.Symbol("IOObjects", uiList);
	return uiList;
}

} // namespace VarenFormats
