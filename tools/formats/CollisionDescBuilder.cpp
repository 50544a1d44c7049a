/*
 * Serialises collision bodies, shapes, motions and constraints into a RecordImage, linked by
 * pointers. Build first reserves a record for each body description, then fills them, and then
 * writes the constraints, which refer to those descriptions by offset. Most helpers append the
 * data a record points at before the record itself, so the offsets are known when the pointers are
 * written. An optional Layout collects the offsets of the records along the way.
 */
#include "tools/formats/CollisionDescBuilder.h"

#include <cstring>

namespace VarenFormats {

namespace {

constexpr uint32_t NO_TARGET = RecordImage::NULL_TARGET;

// Whole record size, including 8 bytes for kind and matrix pointer. A sphere adds one float (12),
// a box three (20) and the others two words (16).
uint32_t ShapeSize(int32_t a_iKind)
{
	switch (a_iKind) {
	case 2: return 12;
	case 5: return 20;
	default: return 16;
	}
}

uint32_t AppendShape(RecordImage& a_rImage, const CollisionDescBuilder::Shape& a_rShape)
{
	// Written ahead of the shape, since it must not fall between the shape's fields. Without a
	// matrix the pointer is null.
	const uint32_t uiMatrix = a_rShape.m_bMatrix ? a_rImage.AppendFloats(a_rShape.m_afMatrix, 16) : NO_TARGET;
	const uint32_t uiShape = a_rImage.AppendWord(uint32_t(a_rShape.m_iKind));
	a_rImage.AppendPointer(uiMatrix);
	uint32_t auiWords[3];
	// Copies the bits of the floats unchanged, so that the mesh word can take the second slot as
	// an integer without conversion.
	std::memcpy(auiWords, a_rShape.m_afValues, sizeof(auiWords));
	if (a_rShape.m_iKind == 6) auiWords[1] = a_rShape.m_uiMeshWord;
	// Writes just the words the kind uses: 4 bytes for a sphere, 12 for a box, 8 for the rest.
	a_rImage.Append(auiWords, ShapeSize(a_rShape.m_iKind) - 8);
	return uiShape;
}

void AppendMotion(RecordImage& a_rImage, const CollisionDescBuilder::Motion& a_rMotion)
{
	a_rImage.AppendWord(uint32_t(a_rMotion.m_iKind));
	a_rImage.AppendWord(0);
	a_rImage.AppendFloat(a_rMotion.m_fMass);
	a_rImage.AppendFloat(a_rMotion.m_fLinearDamping);
	a_rImage.AppendFloat(a_rMotion.m_fAngularDamping);
	a_rImage.AppendWord(uint32_t(a_rMotion.m_iMaxLinearKmh));
	a_rImage.AppendWord(uint32_t(a_rMotion.m_iMaxAngular));
	a_rImage.AppendWord(uint32_t(a_rMotion.m_iInertia));
}

void AppendMoverParams(RecordImage& a_rImage, const CollisionDescBuilder::MoverParams& a_rParams)
{
	a_rImage.AppendWord(uint32_t(a_rParams.m_iHitSize));
	a_rImage.AppendFloat(a_rParams.m_fStartDelay);
	a_rImage.AppendWord(uint32_t(a_rParams.m_iRespawn));
	a_rImage.AppendFloat(a_rParams.m_fRespawnTime);
	a_rImage.AppendWord(uint32_t(a_rParams.m_iRemove));
	a_rImage.AppendFloat(a_rParams.m_fRemoveTime);
	a_rImage.AppendWord(uint32_t(a_rParams.m_iNoSettle));
}

// The description record; its pointers are patched once their targets exist.
uint32_t AppendDescriptionRecord(RecordImage& a_rImage, int32_t a_iConstraintCount)
{
	const uint32_t uiAt = a_rImage.AppendZeros(CollisionDescBuilder::DESCRIPTION_SIZE);
	// A constraint count of 0 marks a body description; Build passes 1 for a constraint
	// description.
	a_rImage.PatchWord(uiAt + 4, uint32_t(a_iConstraintCount));
	return uiAt;
}

// Appends everything the description refers to, then patches the reserved record at a_uiAt. Parts
// that are switched off leave a null pointer.
void FillDescription(RecordImage& a_rImage, uint32_t a_uiAt, const CollisionDescBuilder::Description& a_rDescription,
                     CollisionDescBuilder::Layout* a_pLayout)
{
	std::vector<uint32_t> vecShapes;
	for (const CollisionDescBuilder::Shape& rShape : a_rDescription.m_vecShapes) vecShapes.push_back(AppendShape(a_rImage, rShape));
	uint32_t uiBody = NO_TARGET;
	if (a_rDescription.m_bBody) {
		// All shapes are already in the image here, so the pointers to them form one unbroken
		// list.
		const uint32_t uiList = a_rImage.Size();
		for (uint32_t uiShape : vecShapes) a_rImage.AppendPointer(uiShape);
		uiBody = a_rImage.AppendFloat(a_rDescription.m_fRestitution);
		a_rImage.AppendFloat(a_rDescription.m_fFriction);
		a_rImage.AppendWord(0);
		a_rImage.AppendWord(a_rDescription.m_uiLayer);
		a_rImage.AppendWord(a_rDescription.m_uiTestMask);
		a_rImage.AppendWord(a_rDescription.m_uiSurface);
		a_rImage.AppendWord(uint32_t(vecShapes.size()));
		// Without shapes uiList would be the offset of the body record itself, so null is written
		// instead.
		a_rImage.AppendPointer(vecShapes.empty() ? NO_TARGET : uiList);
	}
	uint32_t uiMotion = NO_TARGET;
	if (a_rDescription.m_bMotion) {
		uiMotion = a_rImage.Size();
		AppendMotion(a_rImage, a_rDescription.m_oMotion);
	}
	const uint32_t uiLocal = a_rDescription.m_bLocal ? a_rImage.AppendFloats(a_rDescription.m_afLocal, 16) : NO_TARGET;
	uint32_t uiParams = NO_TARGET;
	if (a_rDescription.m_bMoverParams) {
		uiParams = a_rImage.Size();
		AppendMoverParams(a_rImage, a_rDescription.m_oMoverParams);
	}
	// Offsets 0, 8, 12 and 28 hold the pointers. The constraint count at 4 was set when the record
	// was reserved, and the words from 16 to 27 stay 0.
	a_rImage.PatchPointer(a_uiAt, uiBody);
	a_rImage.PatchPointer(a_uiAt + 8, uiMotion);
	a_rImage.PatchPointer(a_uiAt + 12, uiLocal);
	a_rImage.PatchPointer(a_uiAt + 28, uiParams);
	// Missing bodies and motions are stored as NO_TARGET, so an entry's index still matches its
	// description.
	if (a_pLayout != nullptr) {
		a_pLayout->m_vecBodies.push_back(uiBody);
		a_pLayout->m_vecShapes.push_back(vecShapes);
		a_pLayout->m_vecMotions.push_back(uiMotion);
	}
}

// Writes a motor whose length depends on its kind. Attachments are resolved through
// a_rDescriptions, so the descriptions must have been reserved before.
uint32_t AppendMotor(RecordImage& a_rImage, const CollisionDescBuilder::Motor& a_rMotor, const std::vector<uint32_t>& a_rDescriptions)
{
	const uint32_t uiMotor = a_rImage.AppendWord(uint32_t(a_rMotor.m_iKind));
	a_rImage.AppendFloat(a_rMotor.m_fValue);
	// These motors end after a second float, 12 bytes in all. Kind 14 carries two attachments
	// instead: 8 + 2 * 28 = 64 bytes.
	if (a_rMotor.m_iKind != 14) {
		a_rImage.AppendFloat(a_rMotor.m_fSecond);
		return uiMotor;
	}
	for (const CollisionDescBuilder::Attachment& rAttachment : a_rMotor.m_aAttachments) {
		a_rImage.AppendWord(rAttachment.m_uiSwitch);
		// A negative index means no description; any other must lie within a_rDescriptions.
		a_rImage.AppendPointer(rAttachment.m_iDescription >= 0 ? a_rDescriptions[size_t(rAttachment.m_iDescription)] : NO_TARGET);
		a_rImage.AppendWord(0);
		a_rImage.AppendFloat(rAttachment.m_fEnable);
		a_rImage.AppendFloat(rAttachment.m_fLinearDamping);
		a_rImage.AppendFloat(rAttachment.m_fAngularDamping);
		a_rImage.AppendWord(uint32_t(rAttachment.m_iBlend));
	}
	return uiMotor;
}

} // namespace

CollisionDescBuilder::Shape CollisionDescBuilder::Shape::Sphere(float a_fRadius)
{
	Shape oShape;
	oShape.m_iKind = 2;
	oShape.m_afValues[0] = a_fRadius;
	return oShape;
}

CollisionDescBuilder::Shape CollisionDescBuilder::Shape::Capsule(float a_fRadius, float a_fHeight)
{
	Shape oShape;
	oShape.m_iKind = 3;
	oShape.m_afValues[0] = a_fRadius;
	oShape.m_afValues[1] = a_fHeight;
	return oShape;
}

// Stores radius and height in the same slots as a capsule, so only the kind differs.
CollisionDescBuilder::Shape CollisionDescBuilder::Shape::Cylinder(float a_fRadius, float a_fHeight)
{
	Shape oShape = Capsule(a_fRadius, a_fHeight);
	oShape.m_iKind = 4;
	return oShape;
}

CollisionDescBuilder::Shape CollisionDescBuilder::Shape::Box(float a_fX, float a_fY, float a_fZ)
{
	Shape oShape;
	oShape.m_iKind = 5;
	oShape.m_afValues[0] = a_fX;
	oShape.m_afValues[1] = a_fY;
	oShape.m_afValues[2] = a_fZ;
	return oShape;
}

// The word is kept apart from the float values; AppendShape puts it into the second slot.
CollisionDescBuilder::Shape CollisionDescBuilder::Shape::Mesh(uint32_t a_uiMeshWord)
{
	Shape oShape;
	oShape.m_iKind = 6;
	oShape.m_uiMeshWord = a_uiMeshWord;
	return oShape;
}

void CollisionDescBuilder::Build(RecordImage& a_rImage, Layout* a_pLayout) const
{
	a_rImage.Align(4);
	std::vector<uint32_t> vecDescriptions;
	// Reserving all records before filling any keeps them consecutive: Description2 starts 64
	// bytes after Description0.
	for (size_t i = 0; i < m_vecDescriptions.size(); i++) {
		vecDescriptions.push_back(AppendDescriptionRecord(a_rImage, 0));
		a_rImage.Symbol("Description" + std::to_string(i), vecDescriptions.back());
	}
	for (size_t i = 0; i < m_vecDescriptions.size(); i++) FillDescription(a_rImage, vecDescriptions[i], m_vecDescriptions[i], a_pLayout);
	// This list is replaced while the others are added to, so indices agree when the caller passes
	// an empty Layout.
	if (a_pLayout != nullptr) a_pLayout->m_vecDescriptions = vecDescriptions;

	for (size_t i = 0; i < m_vecConstraints.size(); i++) {
		const Constraint& rConstraint = m_vecConstraints[i];
		// The motor and both points come before the constraint record, whose 13 words must be
		// contiguous.
		const uint32_t uiMotor = rConstraint.m_bMotor ? AppendMotor(a_rImage, rConstraint.m_oMotor, vecDescriptions) : NO_TARGET;
		const uint32_t uiPivot = a_rImage.AppendFloats(rConstraint.m_afPivot, 4);
		const uint32_t uiSecond = a_rImage.AppendFloats(rConstraint.m_afSecondPoint, 4);
		const uint32_t uiRecord = a_rImage.AppendWord(uint32_t(rConstraint.m_iType));
		a_rImage.AppendWord(0);
		a_rImage.AppendWord(0);
		a_rImage.AppendPointer(uiMotor);
		// Both body indices must be valid positions in m_vecDescriptions; unlike attachments, they
		// have no value for none.
		a_rImage.AppendPointer(vecDescriptions[size_t(rConstraint.m_iFirst)]);
		a_rImage.AppendWord(0);
		a_rImage.AppendPointer(vecDescriptions[size_t(rConstraint.m_iSecond)]);
		a_rImage.AppendWord(0);
		a_rImage.AppendPointer(uiPivot);
		a_rImage.AppendPointer(uiSecond);
		a_rImage.AppendFloats(rConstraint.m_afLimits, 3);
		// A list with a single entry, matching the constraint count of 1 passed on the next line.
		const uint32_t uiList = a_rImage.AppendPointer(uiRecord);
		const uint32_t uiDescription = AppendDescriptionRecord(a_rImage, 1);
		// Offset 12 holds the local transform in a body description; here it points at the
		// constraint list.
		a_rImage.PatchPointer(uiDescription + 12, uiList);
		a_rImage.Symbol("ConstraintDescription" + std::to_string(i), uiDescription);
		if (a_pLayout != nullptr) {
			a_pLayout->m_vecConstraintDescriptions.push_back(uiDescription);
			a_pLayout->m_vecConstraints.push_back(uiRecord);
			a_pLayout->m_vecMotors.push_back(uiMotor);
		}
	}
}

// Builds into an image of its own, so the offsets in the Layout count from that image's start.
RecordImage CollisionDescBuilder::Build(Layout* a_pLayout) const
{
	RecordImage oImage;
	Build(oImage, a_pLayout);
	return oImage;
}

} // namespace VarenFormats
