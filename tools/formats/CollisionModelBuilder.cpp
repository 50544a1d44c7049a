/*
 * Lays out collision models as fixed-size records, with their variable data behind them. Build
 * appends the count and the pointer field, reserves all records zeroed, then has WriteModel fill
 * them in turn. WriteModel appends arrays and texts at the end of the image and links them back by
 * patching pointers into the record; fields it leaves alone keep their zeros. BoundsOf supplies
 * the box and radius from the model or from its vertices.
 */
#include "tools/formats/CollisionModelBuilder.h"

#include <algorithm>
#include <cmath>

namespace VarenFormats {

namespace {

constexpr uint32_t COLLISION_MODEL_BUILDER_NO_TARGET = RecordImage::NULL_TARGET;

// Merges the byte into the word that holds it, so the three neighbouring bytes survive. For a
// record's byte 0x59 the word is at 0x58 and the shift is 8, so a value of 12 goes in as 0x0C00.
void PatchByte(RecordImage& a_rImage, uint32_t a_uiOffset, uint8_t a_uiValue)
{
	const uint32_t uiWordOffset = a_uiOffset & ~3u;
	const uint32_t uiShift = 8 * (a_uiOffset & 3u);
	uint32_t uiWord = a_rImage.ReadWord(uiWordOffset);
	uiWord = (uiWord & ~(0xFFu << uiShift)) | (uint32_t(a_uiValue) << uiShift);
	a_rImage.PatchWord(uiWordOffset, uiWord);
}

void PatchFloats(RecordImage& a_rImage, uint32_t a_uiOffset, const float* a_pfValues, size_t a_uiCount)
{
	for (size_t i = 0; i < a_uiCount; i++) a_rImage.PatchFloat(a_uiOffset + uint32_t(4 * i), a_pfValues[i]);
}

// Box and radius round the vertices, unless the model gives its own box.
void BoundsOf(const CollisionModelBuilder::Model& a_rModel, float a_afHalf[4], float a_afCentre[4], float& a_rfRadius)
{
	a_afHalf[3] = 0.0f;
	a_afCentre[3] = 1.0f;
	a_rfRadius = a_rModel.m_fBoundingRadius;
	// Fewer than three floats hold no whole vertex, so the model's own box serves then too; this
	// also keeps the read of the first vertex below in range.
	if (a_rModel.m_bExplicitBox || a_rModel.m_vecVertices.size() < 3) {
		for (int i = 0; i < 3; i++) {
			a_afHalf[i] = a_rModel.m_afHalfExtents[i];
			a_afCentre[i] = a_rModel.m_afCentre[i];
		}
		// Half the box's diagonal: half extents 3, 4 and 12 give 13. A positive radius from the
		// model is kept.
		if (a_rfRadius <= 0.0f) a_rfRadius = std::sqrt(a_afHalf[0] * a_afHalf[0] + a_afHalf[1] * a_afHalf[1] + a_afHalf[2] * a_afHalf[2]);
		return;
	}
	float afMin[3], afMax[3];
	// Starting from the first vertex and not from zero keeps the origin from stretching the box.
	for (int i = 0; i < 3; i++) afMin[i] = afMax[i] = a_rModel.m_vecVertices[i];
	for (size_t v = 0; v + 2 < a_rModel.m_vecVertices.size(); v += 3)
		for (int i = 0; i < 3; i++) {
			afMin[i] = std::min(afMin[i], a_rModel.m_vecVertices[v + i]);
			afMax[i] = std::max(afMax[i], a_rModel.m_vecVertices[v + i]);
		}
	for (int i = 0; i < 3; i++) {
		// An axis running from -1 to 3 gives half extent 2 and centre 1.
		a_afHalf[i] = (afMax[i] - afMin[i]) * 0.5f;
		a_afCentre[i] = (afMax[i] + afMin[i]) * 0.5f;
	}
	if (a_rfRadius > 0.0f) return;
	// The distance from the box centre to the farthest vertex, which can be less than half the
	// diagonal.
	for (size_t v = 0; v + 2 < a_rModel.m_vecVertices.size(); v += 3) {
		float fSq = 0.0f;
		for (int i = 0; i < 3; i++) {
			float d = a_rModel.m_vecVertices[v + i] - a_afCentre[i];
			fSq += d * d;
		}
		a_rfRadius = std::max(a_rfRadius, std::sqrt(fSq));
	}
}

void WriteModel(RecordImage& a_rImage, uint32_t a_uiAt, const CollisionModelBuilder::Model& a_rModel)
{
	PatchFloats(a_rImage, a_uiAt, a_rModel.m_afLocalMatrix, 16);
	a_rImage.PatchWord(a_uiAt + 0x40, uint32_t(a_rModel.m_iBone));
	PatchByte(a_rImage, a_uiAt + 0x58, a_rModel.m_uiMeshKind);

	// The indices decide: vertices without indices are not written, though BoundsOf still measures
	// them.
	const bool bMesh = !a_rModel.m_vecIndices.empty();
	if (bMesh) {
		a_rImage.Align(4);
		uint32_t uiVertices = a_rImage.AppendFloats(a_rModel.m_vecVertices.data(), a_rModel.m_vecVertices.size());
		uint32_t uiIndices = a_rImage.Append(a_rModel.m_vecIndices.data(), a_rModel.m_vecIndices.size() * 4);
		a_rImage.PatchPointer(a_uiAt + 0x44, uiVertices);
		a_rImage.PatchWord(a_uiAt + 0x48, uint32_t(a_rModel.m_vecVertices.size() / 3));
		a_rImage.PatchPointer(a_uiAt + 0x50, uiIndices);
		a_rImage.PatchWord(a_uiAt + 0x54, uint32_t(a_rModel.m_vecIndices.size()));
		PatchByte(a_rImage, a_uiAt + 0x59, 12);
		PatchByte(a_rImage, a_uiAt + 0x5C, 4);
		PatchByte(a_rImage, a_uiAt + 0x5D, 4);
		PatchByte(a_rImage, a_uiAt + 0x5E, 3);
		if (!a_rModel.m_vecTriangleMaterials.empty()) {
			uint32_t uiMaterials = a_rImage.Append(a_rModel.m_vecTriangleMaterials.data(), a_rModel.m_vecTriangleMaterials.size());
			a_rImage.PatchPointer(a_uiAt + 0x94, uiMaterials);
		}
	}

	// The material numbers above are single bytes, and texts have any length, so the image may
	// stand off a word boundary here.
	a_rImage.Align(4);
	// The whole pointer array is reserved before the first text, because texts appended between
	// its entries would split it.
	uint32_t uiMaterialArray = a_rImage.AppendZeros(4 * a_rModel.m_vecMaterials.size());
	for (size_t i = 0; i < a_rModel.m_vecMaterials.size(); i++)
		a_rImage.PatchPointer(uiMaterialArray + uint32_t(4 * i), a_rImage.AppendText(a_rModel.m_vecMaterials[i]));
	a_rImage.PatchWord(a_uiAt + 0x60, uint32_t(a_rModel.m_vecMaterials.size()));
	a_rImage.PatchPointer(a_uiAt + 0x64, a_rModel.m_vecMaterials.empty() ? COLLISION_MODEL_BUILDER_NO_TARGET : uiMaterialArray);

	float afHalf[4], afCentre[4], fRadius;
	BoundsOf(a_rModel, afHalf, afCentre, fRadius);
	PatchFloats(a_rImage, a_uiAt + 0x70, afHalf, 4);
	PatchFloats(a_rImage, a_uiAt + 0x80, afCentre, 4);
	a_rImage.PatchFloat(a_uiAt + 0x98, fRadius);
}

} // namespace

// Leaves the radius at 0, so that BoundsOf derives it from the half extents.
CollisionModelBuilder::Model CollisionModelBuilder::Box(const float a_afHalfExtents[3], const float a_afCentre[3],
                                                        const std::string& a_strMaterial)
{
	Model oModel;
	oModel.m_vecMaterials = {a_strMaterial};
	oModel.m_bExplicitBox = true;
	for (int i = 0; i < 3; i++) {
		oModel.m_afHalfExtents[i] = a_afHalfExtents[i];
		oModel.m_afCentre[i] = a_afCentre[i];
	}
	return oModel;
}

CollisionModelBuilder::Model CollisionModelBuilder::Square(float a_fSize, float a_fY, const std::string& a_strMaterial)
{
	const float h = a_fSize * 0.5f;
	Model oModel;
	oModel.m_vecMaterials = {a_strMaterial};
	oModel.m_vecVertices = {-h, a_fY, -h, h, a_fY, -h, h, a_fY, h, -h, a_fY, h};
	// Both triangles wind the same way: the first has edges (2h, 0, 0) and (2h, 0, 2h), whose
	// cross product points along -y. Swapping two indices of a triangle would turn its normal
	// over.
	oModel.m_vecIndices = {0, 1, 2, 0, 2, 3};
	return oModel;
}

void CollisionModelBuilder::Build(RecordImage& a_rImage, Layout* a_pLayout) const
{
	a_rImage.Align(4);
	const uint32_t uiBlock = a_rImage.AppendWord(uint32_t(m_vecModels.size()));
	const uint32_t uiArrayField = a_rImage.AppendWord(0);
	a_rImage.Align(16);
	// One run for all records, since WriteModel appends data behind them and readers step by
	// MODEL_SIZE. As 160 is a multiple of 16, each record stays 16-aligned.
	const uint32_t uiModels = a_rImage.AppendZeros(MODEL_SIZE * m_vecModels.size());
	a_rImage.PatchPointer(uiArrayField, m_vecModels.empty() ? COLLISION_MODEL_BUILDER_NO_TARGET : uiModels);
	a_rImage.Symbol("Collision", uiBlock);
	if (a_pLayout != nullptr) a_pLayout->m_uiBlock = uiBlock;
	for (size_t i = 0; i < m_vecModels.size(); i++) {
		const uint32_t uiAt = uiModels + uint32_t(MODEL_SIZE * i);
		WriteModel(a_rImage, uiAt, m_vecModels[i]);
		// Offsets are added without clearing the list, so its indices match m_vecModels only if
		// the Layout came in empty.
		if (a_pLayout != nullptr) a_pLayout->m_vecModels.push_back(uiAt);
	}
}

RecordImage CollisionModelBuilder::Build(Layout* a_pLayout) const
{
	RecordImage oImage;
	Build(oImage, a_pLayout);
	return oImage;
}

} // namespace VarenFormats
