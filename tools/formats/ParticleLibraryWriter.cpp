/*
 * Builds the section in one forward pass over the materials, settings and effects. Each record is
 * appended as zeros at its full size, its plain values are patched in place, and its texts, tables
 * and sub-records are then appended behind it. The helpers return the offset of what they wrote,
 * which goes into the record's pointer slot; a slot that is not patched stays zero. Most faults
 * alter a stated size, count or link on the way, while two need the end of the section and are
 * applied last.
 */
#include "tools/formats/ParticleLibraryWriter.h"

namespace VarenFormats {

namespace {

// Only the low value needs the mask, since the shift drops the upper bits of the high one. A low
// value of -1 with a high value of 2 gives 0x0002FFFF.
uint32_t HalfWords(uint32_t a_uiLow, uint32_t a_uiHigh)
{
	return (a_uiLow & 0xFFFFu) | (a_uiHigh << 16);
}

// Text can end at any byte, so the image is brought back to a word boundary for the words and
// pointers that follow.
uint32_t WriteParticleText(RecordImage& a_rImage, const std::string& a_strText)
{
	const uint32_t uiOffset = a_rImage.AppendText(a_strText);
	a_rImage.Align(4);
	return uiOffset;
}

// The key records, their data and the pointer array; returns the timeline's offset. The
// first key's data is stated a word short when a_bShortKey, and the count a_uiExtraCount more.
uint32_t WriteParticleTimeline(RecordImage& a_rImage, const ParticleLibraryWriter::Timeline& a_rTimeline,
                               bool a_bShortKey, uint32_t a_uiExtraCount)
{
	typedef ParticleLibraryWriter W;
	std::vector<uint32_t> vecKeys;
	for (size_t i = 0; i < a_rTimeline.m_vecKeys.size(); i++) {
		const W::Key& rKey = a_rTimeline.m_vecKeys[i];
		// The size covers the five header words as well as the payload: three payload words give
		// 20 + 12 = 32, or 28 when stated short.
		uint32_t uiSize = W::KEY_HEADER_SIZE + 4 * uint32_t(rKey.m_vecPayload.size());
		// Only the stated size shrinks. The payload is still written whole, so everything after it
		// stays well placed.
		if (a_bShortKey && i == 0) uiSize -= 4;
		const uint32_t uiData = a_rImage.AppendWord(0);
		a_rImage.AppendWord(HalfWords(rKey.m_uiCurve, uint16_t(rKey.m_iLoopMarker)));
		a_rImage.AppendWord(uint32_t(rKey.m_iType));
		a_rImage.AppendFloat(rKey.m_fTime);
		a_rImage.AppendWord(uiSize);
		for (uint32_t uiWord : rKey.m_vecPayload) a_rImage.AppendWord(uiWord);
		// The key record follows its own data, and the zeros after the pointer fill its other four
		// words.
		const uint32_t uiKey = a_rImage.AppendPointer(uiData);
		a_rImage.AppendZeros(W::KEY_SIZE - 4);
		vecKeys.push_back(uiKey);
	}
	// The pointer array has to wait until all keys are written, because their data varies in
	// length and would otherwise break up the array. Without keys the timeline gets a null array.
	uint32_t uiArray = RecordImage::NULL_TARGET;
	if (!vecKeys.empty()) {
		uiArray = a_rImage.Size();
		for (uint32_t uiKey : vecKeys) a_rImage.AppendPointer(uiKey);
	}
	const uint32_t uiTimeline = a_rImage.AppendPointer(uiArray);
	// The extra count is not backed by pointers: one key with 1000 extra is stated as 1001 while
	// the array holds one.
	a_rImage.AppendWord(uint32_t(vecKeys.size()) + a_uiExtraCount);
	return uiTimeline;
}

// Writes the data first and the 8-byte initialiser after it, so the pointer's target is already
// known. The returned offset is that of the zero function slot, which is where the initialiser
// starts, not that of its data.
uint32_t WriteParticleInit(RecordImage& a_rImage, const ParticleLibraryWriter::Init& a_rInit, bool a_bShort)
{
	uint32_t uiSize = ParticleLibraryWriter::INIT_HEADER_SIZE + 4 * uint32_t(a_rInit.m_vecPayload.size());
	if (a_bShort) uiSize -= 4;
	const uint32_t uiData = a_rImage.AppendWord(0);
	a_rImage.AppendWord(uint32_t(a_rInit.m_iType));
	a_rImage.AppendWord(uiSize);
	for (uint32_t uiWord : a_rInit.m_vecPayload) a_rImage.AppendWord(uiWord);
	const uint32_t uiInit = a_rImage.AppendWord(0);
	a_rImage.AppendPointer(uiData);
	return uiInit;
}

// The affector nodes and their data in list order; returns the first node's offset. The
// first data is stated a word short when a_bShort; the last node links to the first when a_bLoop.
uint32_t WriteParticleAffectors(RecordImage& a_rImage, const std::vector<ParticleLibraryWriter::Affector>& a_rAffectors,
                                bool a_bShort, bool a_bLoop)
{
	std::vector<uint32_t> vecNodes;
	for (size_t i = 0; i < a_rAffectors.size(); i++) {
		const ParticleLibraryWriter::Affector& rAffector = a_rAffectors[i];
		uint32_t uiSize = ParticleLibraryWriter::AFFECTOR_HEADER_SIZE + 4 * uint32_t(rAffector.m_vecParams.size());
		if (a_bShort && i == 0) uiSize -= 4;
		const uint32_t uiData = a_rImage.AppendWord(0);
		a_rImage.AppendWord(uint32_t(rAffector.m_iType));
		a_rImage.AppendWord(uiSize);
		if (!rAffector.m_vecParams.empty()) a_rImage.AppendFloats(rAffector.m_vecParams.data(), rAffector.m_vecParams.size());
		const uint32_t uiNode = a_rImage.AppendPointer(uiData);
		a_rImage.AppendZeros(ParticleLibraryWriter::AFFECTOR_SIZE - 4);
		vecNodes.push_back(uiNode);
	}
	// A node's successor has no offset until its own data is written, so the links are patched in
	// a second pass. The test on i + 1 keeps an empty list from wrapping size() - 1 around. The
	// last node's link stays zero, which ends the list.
	for (size_t i = 0; i + 1 < vecNodes.size(); i++) a_rImage.PatchPointer(vecNodes[i] + 4, vecNodes[i + 1]);
	// This must come before front() and back(), which need at least one node.
	if (vecNodes.empty()) return RecordImage::NULL_TARGET;
	// With a single affector the first node is also the last, so it links to itself.
	if (a_bLoop) a_rImage.PatchPointer(vecNodes.back() + 4, vecNodes.front());
	return vecNodes.front();
}

uint32_t WriteParticleStyleRecord(RecordImage& a_rImage, const ParticleLibraryWriter::StyleRecord& a_rWords, uint32_t a_uiSize)
{
	const uint32_t uiRecord = a_rImage.AppendZeros(a_uiSize);
	// A word is written only if it fits whole. For an 8-byte record the third word would end at 12
	// and is dropped; a shorter list leaves the remaining words zero.
	for (size_t i = 0; i < a_rWords.size() && 4 * (i + 1) <= a_uiSize; i++) a_rImage.PatchWord(uiRecord + 4 * uint32_t(i), a_rWords[i]);
	return uiRecord;
}

} // namespace

RecordImage ParticleLibraryWriter::Image(Layout* a_pLayout) const
{
	// The code holds on to offsets rather than addresses, so they remain good while the image
	// grows.
	RecordImage oImage;
	Layout oLayout;

	for (const Material& rMaterial : m_vecMaterials) {
		const uint32_t uiRecord = oImage.AppendZeros(MATERIAL_SIZE);
		oLayout.m_vecMaterials.push_back(uiRecord);
		oImage.Symbol("tpma" + rMaterial.m_strName, uiRecord);
		oImage.PatchWord(uiRecord, MATERIAL_VERSION);
		int32_t iNumUVRects = int32_t(rMaterial.m_vecUVRects.size());
		// The offset was pushed just above, so front() is valid here even for the first material.
		// Records never share an offset, so only the first one matches.
		const bool bFirst = uiRecord == oLayout.m_vecMaterials.front();
		if (bFirst && m_eFault == Fault::MaterialUVCountPastEnd) iNumUVRects = 0x7FFF;
		if (bFirst && m_eFault == Fault::MaterialNegativeUVCount) iNumUVRects = -1;
		// The faulty counts change only this field, not the table written below. A count of -1 is
		// stored as 0xFFFF in the low half, next to the flags.
		oImage.PatchWord(uiRecord + 28, HalfWords(uint32_t(iNumUVRects), rMaterial.m_uiFlags));
		oImage.PatchWord(uiRecord + 32, uint32_t(rMaterial.m_iSortKey));
		oImage.PatchWord(uiRecord + 40, uint32_t(rMaterial.m_iBlendMode));
		oImage.PatchPointer(uiRecord + 12, WriteParticleText(oImage, rMaterial.m_strName));
		oImage.PatchPointer(uiRecord + 16, WriteParticleText(oImage, rMaterial.m_strTexture));
		if (!rMaterial.m_vecUVRects.empty()) {
			const uint32_t uiTable = oImage.Size();
			for (const UVRect& rRect : rMaterial.m_vecUVRects) {
				const float afRect[4] = {rRect.m_fUMin, rRect.m_fVMin, rRect.m_fUMax, rRect.m_fVMax};
				oImage.AppendFloats(afRect, 4);
			}
			oImage.PatchPointer(uiRecord + 36, uiTable);
		}
	}

	for (size_t s = 0; s < m_vecSettings.size(); s++) {
		const Settings& rSettings = m_vecSettings[s];
		const uint32_t uiRecord = oImage.AppendZeros(SETTINGS_SIZE);
		oLayout.m_vecSettings.push_back(uiRecord);
		oImage.Symbol("tpse" + rSettings.m_strName, uiRecord);
		oImage.PatchWord(uiRecord, SETTINGS_VERSION);
		oImage.PatchWord(uiRecord + 24, uint32_t(rSettings.m_iMaxNumParticles));
		oImage.PatchFloat(uiRecord + 32, rSettings.m_fDrawDistance);
		// The minimum takes bits 0-15, the centre byte bits 16-23 and the radius byte bits 24-31:
		// a minimum of 4 with both bytes 1 gives 0x01010004.
		oImage.PatchWord(uiRecord + 36, HalfWords(uint16_t(rSettings.m_iMinNumParticles),
		                                          rSettings.m_uiCentreFromParticles | (rSettings.m_uiRadiusFromParticles << 8)));
		oImage.PatchFloat(uiRecord + 40, rSettings.m_fRadius);
		oImage.PatchFloat(uiRecord + 52, rSettings.m_fLightScale);
		oImage.PatchWord(uiRecord + 64, rSettings.m_uiFlags);
		oImage.PatchWord(uiRecord + 68, rSettings.m_uiStreams);
		oImage.PatchWord(uiRecord + 72, uint32_t(rSettings.m_iRenderStyle));
		oImage.PatchPointer(uiRecord + 12, WriteParticleText(oImage, rSettings.m_strName));
		oImage.PatchPointer(uiRecord + 16, WriteParticleText(oImage, rSettings.m_strMaterial));
		if (!rSettings.m_strModel.empty())
			oImage.PatchPointer(uiRecord + 20, WriteParticleText(oImage, rSettings.m_strModel));
		// The flag is cleared after the first initialiser actually written, not after slot 0. If
		// slots 0 and 1 are absent, slot 2 gets the short size.
		bool bShortInit = s == 0 && m_eFault == Fault::InitShortForType;
		for (int i = 0; i < NUM_SLOTS; i++) {
			if (!rSettings.m_aInits[i]) continue;
			// The seven slots take offsets 80 to 104. The ramps at 108 and 112 are not patched and
			// stay null.
			oImage.PatchPointer(uiRecord + 80 + 4 * i, WriteParticleInit(oImage, *rSettings.m_aInits[i], bShortInit));
			bShortInit = false;
		}
		const bool bFirstSettings = s == 0;
		const uint32_t uiAffectors =
		    WriteParticleAffectors(oImage, rSettings.m_vecAffectors, bFirstSettings && m_eFault == Fault::AffectorShortForType,
		                           bFirstSettings && m_eFault == Fault::AffectorLoop);
		if (uiAffectors != RecordImage::NULL_TARGET) oImage.PatchPointer(uiRecord + 76, uiAffectors);
		// The order here decides the slot: quad at 116, axis 120, sparks 124, velocity 128, ribbon
		// 132. The sizes below must keep the same order.
		const std::optional<StyleRecord>* apStyles[5] = {&rSettings.m_optQuad, &rSettings.m_optAxis, &rSettings.m_optSparks,
		                                                &rSettings.m_optVelocity, &rSettings.m_optRibbon};
		const uint32_t auiStyleSizes[5] = {QUAD_SIZE, AXIS_SIZE, SPARKS_SIZE, VELOCITY_SIZE, RIBBON_SIZE};
		for (int i = 0; i < 5; i++) {
			if (!*apStyles[i]) continue;
			oImage.PatchPointer(uiRecord + 116 + 4 * uint32_t(i), WriteParticleStyleRecord(oImage, **apStyles[i], auiStyleSizes[i]));
		}
		for (int i = 0; i < NUM_SLOTS; i++) {
			if (!rSettings.m_aTimelines[i]) continue;
			// Timelines of settings are always written intact; the key and count faults apply to
			// effect systems.
			oImage.PatchPointer(uiRecord + 136 + 4 * i, WriteParticleTimeline(oImage, *rSettings.m_aTimelines[i], false, 0));
		}
	}

	for (size_t e = 0; e < m_vecEffects.size(); e++) {
		const Effect& rEffect = m_vecEffects[e];
		const uint32_t uiRecord = oImage.AppendZeros(EFFECT_SIZE);
		oLayout.m_vecEffects.push_back(uiRecord);
		oImage.Symbol("tpef" + rEffect.m_strName, uiRecord);
		oImage.PatchWord(uiRecord, EFFECT_VERSION);
		oImage.PatchWord(uiRecord + 16, HalfWords(uint32_t(rEffect.m_vecSystems.size()), rEffect.m_bStealable ? 1 : 0));
		oImage.PatchPointer(uiRecord + 12, WriteParticleText(oImage, rEffect.m_strName));
		// The record is complete by now, with a count of 0 and a null systems pointer.
		if (rEffect.m_vecSystems.empty()) continue;
		// All system records are reserved together so that they form one array. Their matrices,
		// texts and timelines land behind it.
		const uint32_t uiSystems = oImage.AppendZeros(SYSTEM_SIZE * rEffect.m_vecSystems.size());
		oImage.PatchPointer(uiRecord + 20, uiSystems);
		for (size_t i = 0; i < rEffect.m_vecSystems.size(); i++) {
			const System& rSystem = rEffect.m_vecSystems[i];
			const uint32_t uiSystem = uiSystems + SYSTEM_SIZE * uint32_t(i);
			// The timeline faults go to the first system of the first effect, so they have no
			// effect on the output if that effect has no systems.
			const bool bFirst = e == 0 && i == 0;
			oImage.PatchPointer(uiSystem, oImage.AppendFloats(rSystem.m_afMatrix.data(), 16));
			oImage.PatchPointer(uiSystem + 8, WriteParticleText(oImage, rSystem.m_strSettings));
			const uint32_t uiTimeline =
			    WriteParticleTimeline(oImage, rSystem.m_oTimeline, bFirst && m_eFault == Fault::KeyShortForType,
			                          bFirst && m_eFault == Fault::TimelineCountPastEnd ? 1000 : 0);
			oImage.PatchPointer(uiSystem + 12, uiTimeline);
			oImage.PatchWord(uiSystem + 16, rSystem.m_uiFlags);
		}
	}

	// Last, so that nothing after it in the section terminates the text.
	if (m_eFault == Fault::MaterialNameUnterminated && !oLayout.m_vecMaterials.empty()) {
		// Four raw characters without a zero. The first material's name slot, already patched
		// above, is pointed here instead; its proper text stays in the image.
		const char acUnterminated[4] = {'n', 'a', 'm', 'e'};
		oImage.PatchPointer(oLayout.m_vecMaterials.front() + 12, oImage.Append(acUnterminated, 4));
	}
	// The ribbon record's first word is the section's last: the rest lies past its end.
	if (m_eFault == Fault::RibbonPastEnd && !oLayout.m_vecSettings.empty())
		oImage.PatchPointer(oLayout.m_vecSettings.front() + 132, oImage.AppendWord(0));
	// The layout is handed over only once every record has its offset in it.
	if (a_pLayout != nullptr) *a_pLayout = oLayout;
	return oImage;
}

} // namespace VarenFormats
