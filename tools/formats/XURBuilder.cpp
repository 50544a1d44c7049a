/*
 * Builds scene files from the inside out. Making an object block registers its type name and id in
 * the shared tables; the sections are then serialised from those tables and the root, and the file
 * writer puts the header and a table of offsets in front. The scene builder keeps finished scenes
 * as root children and joins them under one canvas only when it builds. Blocks must be made before
 * the sections, which capture the tables as they stand.
 */
#include "tools/formats/XURBuilder.h"

#include <map>
#include <stdexcept>

namespace VarenFormats {

// Must list 34 names: a missing one would leave a null pointer, which the string comparison in
// Type cannot take.
const char16_t* const XUR_TYPE_NAMES[34] = {
    u"XuiCanvas",         u"XuiScene",         u"XuiTabScene",   u"XuiFigure",           u"XuiVisual",
    u"XuiImage",          u"XuiText",          u"XuiButton",     u"XuiGroup",            u"XuiImagePresenter",
    u"XuiTextPresenter",  u"XuiNineGrid",      u"XuiSoundXAudio", u"XuiSoundXACT",       u"XuiLabel",
    u"XuiEdit",           u"XuiMessageBoxButton", u"XuiNavButton", u"XuiBackButton",     u"XuiRadioButton",
    u"XuiCheckbox",       u"XuiProgressBar",   u"XuiSlider",     u"XuiList",             u"XuiCommonList",
    u"XuiRadioGroup",     u"XuiScrollEnd",     u"XuiCaret",      u"XuiListItem",         u"XuiHtmlPresenter",
    u"XuiHtmlElement",    u"XuiHtmlControl",   u"XuiControl",    u"XuiVideo",
};

namespace {

constexpr uint32_t XUR_FILE_ID = 0x58554942; // "XUIB"
constexpr size_t XUR_HEADER_SIZE = 20;
constexpr size_t XUR_EXTENDED_TABLE_OFFSET = 60;
constexpr size_t XUR_SECTION_ENTRY_SIZE = 12;

std::u16string DummyName(int a_iNumber)
{
	const std::string strNumber = std::to_string(a_iNumber);
	return u"Dummy" + std::u16string(strNumber.begin(), strNumber.end());
}

} // namespace

std::vector<uint8_t> WriteXURFile(const std::vector<XURSection>& a_rvecSections, bool a_bTableAt60)
{
	XURBytes oFile;
	oFile.U32(XUR_FILE_ID).U32(0).U16(0).U32(0).U32(0).U16(uint16_t(a_rvecSections.size()));
	const size_t uiTable = a_bTableAt60 ? XUR_EXTENDED_TABLE_OFFSET : XUR_HEADER_SIZE;
	while (oFile.Size() < uiTable) oFile.U8(0);

	// Section bytes start right after the table: five sections with the table at 20 give 20 + 5 *
	// 12 = 80. An empty section shares its offset with the one after it.
	size_t uiOffset = uiTable + a_rvecSections.size() * XUR_SECTION_ENTRY_SIZE;
	for (const XURSection& rSection : a_rvecSections) {
		oFile.U32(rSection.m_uiID).U32(uint32_t(uiOffset)).U32(uint32_t(rSection.m_vecBytes.size()));
		uiOffset += rSection.m_vecBytes.size();
	}
	for (const XURSection& rSection : a_rvecSections) oFile.Append(rSection.m_vecBytes);
	return oFile.Get();
}

uint16_t XURBuilder::Type(const std::u16string& a_rsTypeName)
{
	for (const char16_t* wszName : XUR_TYPE_NAMES) {
		// Compares contents, and registers the name only once it has matched, so a rejected name
		// adds nothing to the tables.
		if (a_rsTypeName == wszName) return m_oTables.String(a_rsTypeName);
	}
	throw std::invalid_argument("not an XUI type name");
}

std::vector<XURSection> XURBuilder::BuildSections() const
{
	std::vector<XURSection> vecSections;
	for (uint32_t uiID : m_vecOrder) {
		std::vector<uint8_t> vecBytes;
		switch (uiID) {
			case XUR_SECTION_STRN: vecBytes = m_oTables.StringSection(); break;
			case XUR_SECTION_VECT: vecBytes = m_oTables.VectorSection(); break;
			case XUR_SECTION_QUAT: vecBytes = m_oTables.QuaternionSection(); break;
			case XUR_SECTION_CUST: vecBytes = m_oTables.CustSection(); break;
			case XUR_SECTION_DATA:
				if (m_oRoot) vecBytes = WriteBlock(*m_oRoot);
				break;
			// An unknown id still gets its table entry, with size 0.
			default: break;
		}
		vecSections.push_back({uiID, std::move(vecBytes)});
	}
	return vecSections;
}

std::vector<uint8_t> XURBuilder::Build() const
{
	return WriteXURFile(BuildSections(), m_bTableAt60);
}

std::optional<uint32_t> XURDerivedLevelCount(const std::u16string& a_rsTypeName)
{
	static const std::map<std::u16string, uint32_t> s_mapLevels = {
	    {u"XuiCanvas", 1}, {u"XuiVisual", 1},         {u"XuiGroup", 1},    {u"XuiText", 1},
	    {u"XuiFigure", 1}, {u"XuiImage", 1},          {u"XuiImagePresenter", 1},
	    {u"XuiControl", 1}, {u"XuiScene", 2},         {u"XuiTabScene", 3},
	};
	auto it = s_mapLevels.find(a_rsTypeName);
	if (it == s_mapLevels.end()) return std::nullopt;
	return it->second;
}

XURBlockSpec XURSceneBuilder::MakeBlock(const std::u16string& a_strType, const std::u16string& a_strId,
                                        const std::vector<XURLevelSpec>& a_rvecLevels, XURElementProps a_oProps)
{
	XURBlockSpec oBlock;
	oBlock.m_uiType = m_oFile.Type(a_strType);
	// A non-empty id replaces one already in the properties; an empty one leaves them as passed.
	if (!a_strId.empty()) a_oProps.m_oId = m_oFile.String(a_strId);
	oBlock.m_vecLevels.push_back(MakeElementLevel(a_oProps));
	if (!a_rvecLevels.empty()) {
		oBlock.m_vecLevels.insert(oBlock.m_vecLevels.end(), a_rvecLevels.begin(), a_rvecLevels.end());
		return oBlock;
	}
	const std::optional<uint32_t> oCount = XURDerivedLevelCount(a_strType);
	if (!oCount) throw std::invalid_argument("the levels of this XUI type are not known");
	// Keeps the element level and adds default ones behind it: XuiScene has 2, so 3 in all.
	oBlock.m_vecLevels.resize(1 + *oCount);
	return oBlock;
}

XURBlockSpec XURSceneBuilder::MakeElement(const std::u16string& a_strType, const std::u16string& a_strId)
{
	return MakeBlock(a_strType, a_strId, {}, {});
}

void XURSceneBuilder::AddScene(const std::u16string& a_strName, const std::vector<XURSceneElement>& a_rvecElements,
                               const std::u16string& a_strType)
{
	std::map<int, const XURSceneElement*> mapByNumber;
	for (const XURSceneElement& rElement : a_rvecElements) {
		// emplace reports false for a number already held. The whole list is checked before any
		// block is made, so a bad number leaves the tables and the root children unchanged.
		if (rElement.m_iLoadOrderId < 1 || !mapByNumber.emplace(rElement.m_iLoadOrderId, &rElement).second)
			throw std::invalid_argument("a load-order number below 1 or given twice");
	}

	XURBlockSpec oScene = MakeBlock(a_strType, a_strName, {}, {});
	// Without an id the scene takes no number, and its first child takes 0.
	int iNext = a_strName.empty() ? 0 : 1;
	for (const auto& [iNumber, pElement] : mapByNumber) {
		// A named scene with elements at 2 and 4 gets Dummy1, the element, Dummy3, the element;
		// without a name Dummy0 comes before these.
		for (; iNext < iNumber; ++iNext)
			oScene.m_vecChildren.push_back(MakeElement(m_strDummyType, DummyName(iNext)));
		oScene.m_vecChildren.push_back(MakeBlock(pElement->m_strType, pElement->m_strId, pElement->m_vecLevels,
		                                         pElement->m_oProps));
		++iNext;
	}
	m_vecRootChildren.push_back(oScene);
}

std::vector<uint8_t> XURSceneBuilder::Build()
{
	// Made before the file is built because it registers the canvas type. The children are copied,
	// not moved, so scenes can still be added and the file built again.
	XURBlockSpec oRoot = MakeElement(u"XuiCanvas", u"");
	oRoot.m_vecChildren = m_vecRootChildren;
	m_oFile.SetRoot(oRoot);
	return m_oFile.Build();
}

} // namespace VarenFormats
