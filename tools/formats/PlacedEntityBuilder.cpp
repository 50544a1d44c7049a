/*
 * Turns entities held in memory into a binary image of fixed-size records that point to
 * variable-sized data. The static Param functions fill in a typed value; Build then walks the
 * entities once and asks AppendPayload for the data behind a value that is not a plain number.
 * Offsets become known as data is appended, so Build reserves zeroed blocks first and patches
 * pointers into them afterwards. Text is padded to four bytes, which keeps the words behind it
 * aligned.
 */
#include "tools/formats/PlacedEntityBuilder.h"

#include <cstring>
#include "tools/formats/RecordImage.h"

namespace VarenFormats {

namespace {

// Returns the offset of the copied words, or NULL_TARGET for an empty list, so that a pointer to
// no items becomes null. The array case in AppendPayload replaces that null; the reference lists
// and the sound action keep it.
uint32_t PlacedEntityBuilderAppendWords(RecordImage& a_rImage, const std::vector<uint32_t>& a_rWords)
{
	a_rImage.Align(4);
	if (a_rWords.empty()) return RecordImage::NULL_TARGET;
	return a_rImage.Append(a_rWords.data(), a_rWords.size() * 4);
}

uint32_t AppendText(RecordImage& a_rImage, const std::string& a_strText)
{
	uint32_t uiOffset = a_rImage.AppendText(a_strText);
	a_rImage.Align(4);
	return uiOffset;
}

// The payload a parameter's value word points to.
uint32_t AppendPayload(RecordImage& a_rImage, const PlacedEntityBuilder::Param& a_rParam)
{
	typedef PlacedEntityBuilder B;
	a_rImage.Align(4);
	switch (a_rParam.m_iType) {
	case B::TYPE_STRING: return AppendText(a_rImage, a_rParam.m_strText);
	case B::TYPE_VECTOR4: return a_rImage.AppendFloats(a_rParam.m_vecVectors.at(0).data(), 4);
	case B::TYPE_ARRAY: {
		uint32_t uiArray = a_rImage.AppendWord(uint32_t(a_rParam.m_iElementType));
		bool bVectors = a_rParam.m_iElementType == B::TYPE_VECTOR4;
		// The count is in elements, not words: two vectors give 2 although they take eight floats.
		a_rImage.AppendWord(uint32_t(bVectors ? a_rParam.m_vecVectors.size() : a_rParam.m_vecWords.size()));
		uint32_t uiField = a_rImage.AppendWord(0);
		uint32_t uiData;
		if (bVectors) {
			// The 12-byte header can end off a 16-byte boundary: a header at 104 ends at 116, and
			// the vectors then start at 128.
			a_rImage.Align(16);
			uiData = a_rImage.Size();
			for (const B::Vector& rVector : a_rParam.m_vecVectors) a_rImage.AppendFloats(rVector.data(), 4);
		} else {
			uiData = PlacedEntityBuilderAppendWords(a_rImage, a_rParam.m_vecWords);
			// An empty array still points somewhere inside the file.
			if (uiData == RecordImage::NULL_TARGET) uiData = uiArray;
		}
		a_rImage.PatchPointer(uiField, uiData);
		return uiArray;
	}
	case B::TYPE_INSTANCELIST:
	case B::TYPE_NAVSETLIST:
	case B::TYPE_CAMERALIST: {
		// Both header words are appended before the items, so the pointer starts as 0 and is
		// patched once the items have an offset.
		uint32_t uiList = a_rImage.AppendWord(0);
		a_rImage.AppendWord(uint32_t(a_rParam.m_vecWords.size()));
		a_rImage.PatchPointer(uiList, PlacedEntityBuilderAppendWords(a_rImage, a_rParam.m_vecWords));
		return uiList;
	}
	case B::TYPE_SOUNDACTION: {
		// Three int16 fields and the int16 count fill eight bytes, which puts the pointer word on
		// a four-byte boundary. The count's type limits the list to 32767 items.
		uint32_t uiAction = a_rImage.Append(a_rParam.m_aiSoundFields, 6);
		int16_t iCount = int16_t(a_rParam.m_vecWords.size());
		a_rImage.Append(&iCount, 2);
		uint32_t uiField = a_rImage.AppendWord(0);
		a_rImage.PatchPointer(uiField, PlacedEntityBuilderAppendWords(a_rImage, a_rParam.m_vecWords));
		return uiAction;
	}
	case B::TYPE_RESPAWN: {
		// Works on a copy because the record is eight words long whatever was given: three words
		// are followed by five zeros, and words past the eighth are dropped.
		std::vector<uint32_t> vecWords = a_rParam.m_vecWords;
		vecWords.resize(8, 0);
		return PlacedEntityBuilderAppendWords(a_rImage, vecWords);
	}
	case B::TYPE_PHYSICS: {
		uint32_t uiPhysics = a_rImage.AppendZeros(16);
		a_rImage.AppendWord(a_rParam.m_uiCollisionMask);
		a_rImage.AppendWord(a_rParam.m_uiSurfaceFlags);
		a_rImage.AppendWord(uint32_t(a_rParam.m_vecShapes.size()));
		uint32_t uiField = a_rImage.AppendWord(0);
		// The pointer table is reserved in one piece before the shapes, since a shape appends its
		// own record and matrix and would split it. Slot i lies at uiShapes + 4 * i and is patched
		// once shape i is written.
		uint32_t uiShapes = a_rImage.AppendZeros(a_rParam.m_vecShapes.size() * 4);
		a_rImage.PatchPointer(uiField, a_rParam.m_vecShapes.empty() ? RecordImage::NULL_TARGET : uiShapes);
		for (size_t i = 0; i < a_rParam.m_vecShapes.size(); i++) {
			const B::Shape& rShape = a_rParam.m_vecShapes[i];
			uint32_t uiShape = a_rImage.AppendWord(uint32_t(rShape.m_iCode));
			uint32_t uiMatrixField = a_rImage.AppendWord(0);
			a_rImage.AppendFloats(rShape.m_afValues, 3);
			a_rImage.PatchPointer(uiMatrixField, a_rImage.AppendFloats(rShape.m_afMatrix.data(), 16));
			a_rImage.PatchPointer(uiShapes + uint32_t(i) * 4, uiShape);
		}
		return uiPhysics;
	}
	default: return RecordImage::NULL_TARGET;
	}
}

} // namespace

// Sets m_bRaw, which makes Build store m_uiWord itself and skip AppendPayload. Float and Raw start
// from this function to get that flag.
PlacedEntityBuilder::Param PlacedEntityBuilder::Param::Int(const std::string& a_strName, int32_t a_iValue)
{
	Param oParam;
	oParam.m_strName = a_strName;
	oParam.m_iType = TYPE_INT32;
	oParam.m_uiWord = uint32_t(a_iValue);
	oParam.m_bRaw = true;
	return oParam;
}

PlacedEntityBuilder::Param PlacedEntityBuilder::Param::Float(const std::string& a_strName, float a_fValue)
{
	Param oParam = Int(a_strName, 0);
	oParam.m_iType = TYPE_FLOAT;
	oParam.m_uiWord = FloatWord(a_fValue);
	return oParam;
}

PlacedEntityBuilder::Param PlacedEntityBuilder::Param::Raw(const std::string& a_strName, int32_t a_iType, uint32_t a_uiWord)
{
	Param oParam = Int(a_strName, 0);
	oParam.m_iType = a_iType;
	oParam.m_uiWord = a_uiWord;
	return oParam;
}

// Changes the code in the file but not the payload: a Text parameter stored as TYPE_INT32 is still
// written as text with a pointer, because AppendPayload goes by m_iType.
PlacedEntityBuilder::Param PlacedEntityBuilder::Param::StoredAs(int32_t a_iType) const
{
	Param oParam = *this;
	oParam.m_oStoredType = a_iType;
	return oParam;
}

PlacedEntityBuilder::Param PlacedEntityBuilder::Param::Text(const std::string& a_strName, const std::string& a_strValue)
{
	Param oParam;
	oParam.m_strName = a_strName;
	oParam.m_iType = TYPE_STRING;
	oParam.m_strText = a_strValue;
	return oParam;
}

PlacedEntityBuilder::Param PlacedEntityBuilder::Param::Vector4(const std::string& a_strName, const Vector& a_rValue)
{
	Param oParam;
	oParam.m_strName = a_strName;
	oParam.m_iType = TYPE_VECTOR4;
	oParam.m_vecVectors.push_back(a_rValue);
	return oParam;
}

PlacedEntityBuilder::Param PlacedEntityBuilder::Param::IntArray(const std::string& a_strName,
                                                                const std::vector<int32_t>& a_rValues)
{
	Param oParam;
	oParam.m_strName = a_strName;
	oParam.m_iType = TYPE_ARRAY;
	oParam.m_iElementType = TYPE_INT32;
	for (int32_t iValue : a_rValues) oParam.m_vecWords.push_back(uint32_t(iValue));
	return oParam;
}

// Starts from an empty IntArray for the name and array type, then replaces the element type. The
// floats are kept as 32-bit words, which AppendPayload copies without converting.
PlacedEntityBuilder::Param PlacedEntityBuilder::Param::FloatArray(const std::string& a_strName,
                                                                  const std::vector<float>& a_rValues)
{
	Param oParam = IntArray(a_strName, {});
	oParam.m_iElementType = TYPE_FLOAT;
	for (float fValue : a_rValues) oParam.m_vecWords.push_back(FloatWord(fValue));
	return oParam;
}

PlacedEntityBuilder::Param PlacedEntityBuilder::Param::VectorArray(const std::string& a_strName,
                                                                   const std::vector<Vector>& a_rValues)
{
	Param oParam = IntArray(a_strName, {});
	oParam.m_iElementType = TYPE_VECTOR4;
	oParam.m_vecVectors = a_rValues;
	return oParam;
}

PlacedEntityBuilder::Param PlacedEntityBuilder::Param::References(const std::string& a_strName, int32_t a_iType,
                                                                  const std::vector<uint32_t>& a_rItems)
{
	Param oParam;
	oParam.m_strName = a_strName;
	oParam.m_iType = a_iType;
	oParam.m_vecWords = a_rItems;
	return oParam;
}

// The three int16 fields stay 0 unless the caller sets m_aiSoundFields on the result.
PlacedEntityBuilder::Param PlacedEntityBuilder::Param::SoundAction(const std::string& a_strName,
                                                                   const std::vector<uint32_t>& a_rItems)
{
	return References(a_strName, TYPE_SOUNDACTION, a_rItems);
}

PlacedEntityBuilder::Param PlacedEntityBuilder::Param::Respawn(const std::string& a_strName,
                                                               const std::vector<uint32_t>& a_rWords)
{
	return References(a_strName, TYPE_RESPAWN, a_rWords);
}

PlacedEntityBuilder::Param PlacedEntityBuilder::Param::Physics(const std::string& a_strName, uint32_t a_uiMask,
                                                               const std::vector<Shape>& a_rShapes)
{
	Param oParam;
	oParam.m_strName = a_strName;
	oParam.m_iType = TYPE_PHYSICS;
	oParam.m_uiCollisionMask = a_uiMask;
	oParam.m_vecShapes = a_rShapes;
	return oParam;
}

void PlacedEntityBuilder::Entity::SetPosition(float a_fX, float a_fY, float a_fZ)
{
	m_afMatrix[12] = a_fX;
	m_afMatrix[13] = a_fY;
	m_afMatrix[14] = a_fZ;
	m_afMatrix[15] = 1.0f;
}

RecordImage PlacedEntityBuilder::Build() const
{
	RecordImage oImage;
	const uint32_t uiCount = uint32_t(m_vecEntities.size());
	// The list header must come first: RecordOffset counts on its eight bytes, so record 2 starts
	// at 8 + 2 * 40 = 88.
	uint32_t uiListField = oImage.AppendWord(0);
	oImage.AppendWord(uiCount);
	// Records are reserved together, before parameter data is added, because RecordOffset steps
	// through them by RECORD_SIZE.
	uint32_t uiRecords = oImage.AppendZeros(uiCount * RECORD_SIZE);
	oImage.PatchPointer(uiListField, uiCount > 0 ? uiRecords : RecordImage::NULL_TARGET);
	oImage.Symbol("EntitiesMain", uiListField);

	for (uint32_t i = 0; i < uiCount; i++) {
		const Entity& rEntity = m_vecEntities[i];
		const uint32_t uiRecord = RecordOffset(i);
		const uint32_t uiParamCount = uint32_t(rEntity.m_vecParams.size());
		oImage.PatchWord(uiRecord + 4, uiParamCount);
		oImage.PatchWord(uiRecord + 20, uint32_t(rEntity.m_iID));
		oImage.PatchWord(uiRecord + 24, uint32_t(rEntity.m_vecTargets.size()));
		oImage.PatchWord(uiRecord + 32, uint32_t(rEntity.m_vecWaypointSets.size()));

		uint32_t uiParams = oImage.AppendZeros(uiParamCount * PARAM_SIZE);
		// With no parameters the pointer keeps the zero from AppendZeros instead of naming
		// whatever is appended next.
		if (uiParamCount > 0) oImage.PatchPointer(uiRecord + 8, uiParams);
		for (uint32_t p = 0; p < uiParamCount; p++) {
			const Param& rParam = rEntity.m_vecParams[p];
			const uint32_t uiParam = uiParams + p * PARAM_SIZE;
			oImage.PatchWord(uiParam + 4, uint32_t(rParam.m_oStoredType.value_or(rParam.m_iType)));
			// A raw value is stored as a number; otherwise the payload is appended first and its
			// offset patched in.
			if (rParam.m_bRaw) oImage.PatchWord(uiParam + 8, rParam.m_uiWord);
			else oImage.PatchPointer(uiParam + 8, AppendPayload(oImage, rParam));
			// A null name leaves the name pointer at zero. An empty name is different: it still
			// gets a text to point to.
			if (!rParam.m_bNullName) oImage.PatchPointer(uiParam, AppendText(oImage, rParam.m_strName));
		}
		oImage.PatchPointer(uiRecord + 12, oImage.AppendFloats(rEntity.m_afMatrix.data(), 16));
		oImage.PatchPointer(uiRecord + 16, oImage.AppendFloats(rEntity.m_afExtents.data(), 4));
		std::vector<uint32_t> vecTargets(rEntity.m_vecTargets.begin(), rEntity.m_vecTargets.end());
		oImage.PatchPointer(uiRecord + 28, PlacedEntityBuilderAppendWords(oImage, vecTargets));
		// Pairs are flattened in order: {3, 7} and {3, 9} become 3, 7, 3, 9, while the count at
		// offset 32 is 2, the number of pairs.
		std::vector<uint32_t> vecPairs;
		for (const auto& rPair : rEntity.m_vecWaypointSets) {
			vecPairs.push_back(uint32_t(rPair[0]));
			vecPairs.push_back(uint32_t(rPair[1]));
		}
		oImage.PatchPointer(uiRecord + 36, PlacedEntityBuilderAppendWords(oImage, vecPairs));
		oImage.PatchPointer(uiRecord, AppendText(oImage, rEntity.m_strClass));
	}
	return oImage;
}

} // namespace VarenFormats
