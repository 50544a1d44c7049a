/*
 * Writes textures and materials into the section that a ModelWriter is filling, so they end up in
 * one container with the models added through Models(). Variable-length parts such as names,
 * images and reference tables are appended to the section, and fixed-size records are appended as
 * zeros and then patched with values and pointers to those parts. Positions are kept as section
 * offsets, not addresses. Materials refer to textures by name only, so the two kinds of record can
 * be added in either order.
 */
#include "tools/formats/SkinModelWriter.h"

#include <cstring>
#include "tools/formats/RecordImage.h"

namespace VarenFormats {

namespace {

// Record sizes and field offsets in bytes. A field that has no constant here, such as the resource
// id at 0, is not patched and keeps the zero it was appended with.
constexpr uint32_t TEXTURE_SIZE = 48;
constexpr uint32_t TEXTURE_NAME = 4;
constexpr uint32_t TEXTURE_INFO = 8;
constexpr uint32_t TEXTURE_DATA_SIZE = 12;
constexpr uint32_t TEXTURE_DATA = 16;
constexpr uint32_t TEXTURE_FLAGS = 28;
constexpr uint32_t TEXTURE_ADDRESS_U = 32;
constexpr uint32_t TEXTURE_ADDRESS_V = 36;
constexpr uint32_t TEXTURE_FILTER = 40;
constexpr uint32_t MATERIAL_SIZE = 52;
constexpr uint32_t MATERIAL_FLAGS = 8;
constexpr uint32_t MATERIAL_NAME = 12;
constexpr uint32_t MATERIAL_TEXTURE_COUNT = 16;
constexpr uint32_t MATERIAL_TEXTURES = 20;
constexpr uint32_t MATERIAL_ORDER_TABLE = 24;
constexpr uint32_t MATERIAL_BLEND = 28;
constexpr uint32_t MATERIAL_PASSES = 32;
constexpr uint32_t MATERIAL_PASS_COUNT = 36;
constexpr uint32_t PASS_SIZE = 44;
constexpr uint32_t REFERENCE_SIZE = 8;
constexpr uint32_t DDS_HEADER_WORDS = 32;

} // namespace

// Packs each vertex at fixed offsets: position 0, normal 12, weights 24, indices 28, uv 32 and
// colour 40, which fills 44 bytes, so VERTEX_SIZE must not be smaller. Floats are copied in the
// byte order of the machine running the tool, while the colour is split by shifts: 0x80FF4020
// becomes 20 40 FF 80.
std::vector<uint8_t> SkinModelWriter::Vertices(const std::vector<Vertex>& a_rVertices)
{
	std::vector<uint8_t> vecBytes(a_rVertices.size() * ModelWriter::VERTEX_SIZE);
	for (size_t i = 0; i < a_rVertices.size(); i++) {
		const Vertex& rVertex = a_rVertices[i];
		uint8_t* pOut = &vecBytes[i * ModelWriter::VERTEX_SIZE];
		memcpy(pOut, rVertex.m_afPosition, 12);
		memcpy(pOut + 12, rVertex.m_afNormal, 12);
		memcpy(pOut + 24, rVertex.m_auiWeights, 4);
		memcpy(pOut + 28, rVertex.m_auiIndices, 4);
		memcpy(pOut + 32, rVertex.m_afUV, 8);
		// Little-endian 0xAARRGGBB: blue, green, red, alpha.
		for (int b = 0; b < 4; b++) pOut[40 + b] = uint8_t(rVertex.m_uiColour >> (8 * b));
	}
	return vecBytes;
}

SkinModelWriter::Texture SkinModelWriter::Solid(const std::string& a_strName, uint32_t a_uiColour)
{
	Texture oTexture;
	oTexture.m_strName = a_strName;
	// Four pixels match the default 2 x 2 size of Texture, so a change to those defaults needs a
	// change here. The colour has red in the lowest byte, unlike a vertex colour: 0xFF0000FF is
	// opaque red.
	oTexture.m_vecPixels.assign(4, a_uiColour);
	return oTexture;
}

// Pads the section to a multiple of 4 so that the next append starts on a word.
void SkinModelWriter::Align()
{
	VRBBuilder& rBuilder = m_oModel.Builder();
	// Appending zero bytes adds nothing but returns the current end of the section. An end of 13
	// gets 3 bytes and becomes 16; an end of 16 is left alone.
	const uint32_t uiSize = rBuilder.AppendZeros(m_oModel.Section(), 0);
	if (uiSize % 4) rBuilder.AppendZeros(m_oModel.Section(), 4 - uiSize % 4);
}

// Appends the text with its terminating zero and returns its offset. The section may end off a
// word boundary afterwards, so callers align before they append words.
uint32_t SkinModelWriter::String(const std::string& a_strText)
{
	return m_oModel.Builder().Append(m_oModel.Section(), a_strText.c_str(), a_strText.size() + 1);
}

// Writes the names first and then the table, because the entries must lie side by side for the
// reader to index them. Entry i starts 8 * i bytes into the table and its name pointer sits 4
// bytes further: three names give pointers at 4, 12 and 20. The first word of an entry stays 0.
uint32_t SkinModelWriter::References(const std::vector<std::string>& a_rNames)
{
	VRBBuilder& rBuilder = m_oModel.Builder();
	const int iSection = m_oModel.Section();
	std::vector<uint32_t> vecNames;
	for (const std::string& rName : a_rNames) vecNames.push_back(String(rName));
	Align();
	const uint32_t uiReferences = rBuilder.AppendZeros(iSection, uint32_t(REFERENCE_SIZE * a_rNames.size()));
	for (size_t i = 0; i < vecNames.size(); i++)
		rBuilder.Pointer(iSection, uint32_t(uiReferences + REFERENCE_SIZE * i + 4), iSection, vecNames[i]);
	return uiReferences;
}

// One level of 8-bit RGBA pixels under the legacy header.
std::vector<uint8_t> SkinModelWriter::DDS(const Texture& a_rTexture)
{
	// The 32 words are the 4-byte magic and the 124-byte header, whose size is word 1. Words 19 to
	// 26 describe the pixel format: its own size, flags, 32 bits per pixel and the channel masks,
	// red lowest. Word 27 marks the file as a texture.
	uint32_t aHeader[DDS_HEADER_WORDS] = {};
	aHeader[0] = 0x20534444; // "DDS "
	aHeader[1] = 124;
	aHeader[2] = 0x1 | 0x2 | 0x4 | 0x1000; // caps, height, width, pixel format
	aHeader[3] = a_rTexture.m_uiHeight;
	aHeader[4] = a_rTexture.m_uiWidth;
	aHeader[7] = 1;
	aHeader[19] = 32;
	aHeader[20] = 0x40 | 0x1; // RGB with alpha
	aHeader[22] = 32;
	aHeader[23] = 0x000000FF;
	aHeader[24] = 0x0000FF00;
	aHeader[25] = 0x00FF0000;
	aHeader[26] = 0xFF000000;
	aHeader[27] = 0x1000;
	// The size follows from the pixel list, not from width and height, so the caller must supply
	// width x height pixels. A 2 x 2 texture gives 128 + 16 = 144 bytes.
	std::vector<uint8_t> vecFile(sizeof(aHeader) + a_rTexture.m_vecPixels.size() * 4);
	memcpy(vecFile.data(), aHeader, sizeof(aHeader));
	memcpy(vecFile.data() + sizeof(aHeader), a_rTexture.m_vecPixels.data(), a_rTexture.m_vecPixels.size() * 4);
	return vecFile;
}

void SkinModelWriter::AddTexture(const Texture& a_rTexture)
{
	VRBBuilder& rBuilder = m_oModel.Builder();
	const int iSection = m_oModel.Section();
	Align();
	// The record goes in before its parts, zero-filled, and is patched once the offsets of name,
	// description and image are known.
	const uint32_t uiRecord = rBuilder.AppendZeros(iSection, TEXTURE_SIZE);
	const uint32_t uiName = String(a_rTexture.m_strName);
	Align();
	// One mip level, matching the single level DDS() writes. The format is the one the texture
	// claims, which may differ from the RGBA layout of the embedded image.
	const uint32_t auiInfo[6] = {a_rTexture.m_uiWidth, a_rTexture.m_uiHeight, 1, 0, a_rTexture.m_uiFormat, 0};
	const uint32_t uiInfo = rBuilder.Append(iSection, auiInfo, sizeof(auiInfo));
	const std::vector<uint8_t> vecImage = DDS(a_rTexture);
	const uint32_t uiImage = rBuilder.Append(iSection, vecImage.data(), vecImage.size());
	rBuilder.Pointer(iSection, uiRecord + TEXTURE_NAME, iSection, uiName);
	rBuilder.Pointer(iSection, uiRecord + TEXTURE_INFO, iSection, uiInfo);
	// The stored size counts the DDS header as well as the pixels.
	rBuilder.PatchWord(iSection, uiRecord + TEXTURE_DATA_SIZE, uint32_t(vecImage.size()));
	rBuilder.Pointer(iSection, uiRecord + TEXTURE_DATA, iSection, uiImage);
	rBuilder.PatchWord(iSection, uiRecord + TEXTURE_FLAGS, a_rTexture.m_uiFlags);
	rBuilder.PatchWord(iSection, uiRecord + TEXTURE_ADDRESS_U, a_rTexture.m_uiAddress);
	rBuilder.PatchWord(iSection, uiRecord + TEXTURE_ADDRESS_V, a_rTexture.m_uiAddress);
	rBuilder.PatchWord(iSection, uiRecord + TEXTURE_FILTER, a_rTexture.m_uiFilter);
	rBuilder.Symbol("ttex_" + a_rTexture.m_strName, iSection, uiRecord);
}

// Appends the parts in front of the record: name, texture entries, pass references, passes, and
// last the record that points at them.
void SkinModelWriter::AddMaterial(const Material& a_rMaterial)
{
	VRBBuilder& rBuilder = m_oModel.Builder();
	const int iSection = m_oModel.Section();
	const uint32_t uiName = String(a_rMaterial.m_strName);
	// The 0 only stands in for an empty list; the pointer further down is then not written, so it
	// is never taken for an offset.
	const uint32_t uiTextures = a_rMaterial.m_vecTextures.empty() ? 0 : References(a_rMaterial.m_vecTextures);
	std::vector<std::string> vecPassTextures;
	// Passes without a texture also add their empty name, which keeps reference i in step with
	// pass i.
	for (const Pass& rPass : a_rMaterial.m_vecPasses) vecPassTextures.push_back(rPass.m_strTexture);
	const uint32_t uiReferences = vecPassTextures.empty() ? 0 : References(vecPassTextures);
	Align();
	const uint32_t uiPasses = rBuilder.AppendZeros(iSection, uint32_t(PASS_SIZE * a_rMaterial.m_vecPasses.size()));
	for (size_t i = 0; i < a_rMaterial.m_vecPasses.size(); i++) {
		const Pass& rPass = a_rMaterial.m_vecPasses[i];
		const uint32_t uiPass = uint32_t(uiPasses + PASS_SIZE * i);
		// Word 3 is left 0 here because it is the reference slot, at byte 12, that the Pointer
		// call below fills. For pass 2 that links uiPasses + 88 + 12 to uiReferences + 16.
		const uint32_t auiWords[11] = {0,
		                               uint32_t(rPass.m_iBlendMode),
		                               uint32_t(rPass.m_iTevMode),
		                               0,
		                               uint32_t(rPass.m_iUVFunction),
		                               uint32_t(rPass.m_iModeU),
		                               uint32_t(rPass.m_iModeV),
		                               FloatWord(rPass.m_fRateU),
		                               FloatWord(rPass.m_fAmplitudeU),
		                               FloatWord(rPass.m_fRateV),
		                               FloatWord(rPass.m_fAmplitudeV)};
		for (uint32_t w = 0; w < 11; w++) rBuilder.PatchWord(iSection, uiPass + 4 * w, auiWords[w]);
		// A pass without a texture name has no reference.
		if (!rPass.m_strTexture.empty())
			rBuilder.Pointer(iSection, uiPass + 12, iSection, uint32_t(uiReferences + REFERENCE_SIZE * i));
	}
	// No Align is needed: the passes start on a word and 44 is a multiple of 4, even when there
	// are none.
	const uint32_t uiRecord = rBuilder.AppendZeros(iSection, MATERIAL_SIZE);
	rBuilder.PatchWord(iSection, uiRecord + MATERIAL_FLAGS, a_rMaterial.m_uiFlags);
	rBuilder.Pointer(iSection, uiRecord + MATERIAL_NAME, iSection, uiName);
	rBuilder.PatchWord(iSection, uiRecord + MATERIAL_TEXTURE_COUNT, uint32_t(a_rMaterial.m_vecTextures.size()));
	if (!a_rMaterial.m_vecTextures.empty()) rBuilder.Pointer(iSection, uiRecord + MATERIAL_TEXTURES, iSection, uiTextures);
	rBuilder.PatchWord(iSection, uiRecord + MATERIAL_ORDER_TABLE, uint32_t(a_rMaterial.m_iOrderTable));
	rBuilder.PatchWord(iSection, uiRecord + MATERIAL_BLEND, a_rMaterial.m_uiBlend);
	if (!a_rMaterial.m_vecPasses.empty()) rBuilder.Pointer(iSection, uiRecord + MATERIAL_PASSES, iSection, uiPasses);
	rBuilder.PatchWord(iSection, uiRecord + MATERIAL_PASS_COUNT, uint32_t(a_rMaterial.m_vecPasses.size()));
	rBuilder.Symbol("tmat_" + a_rMaterial.m_strName, iSection, uiRecord);
}

} // namespace VarenFormats
