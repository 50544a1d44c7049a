#pragma once
// Whole XUI scene files ("XUIB", ".xur"), big-endian:
//   header (20): 0 "XUIB", 4 u32, 8 u16, 10 u32, 14 u32 (the four carry nothing the reader
//     uses), 18 section count (u16);
//   section table at 20, or at 60 after a 40-byte extension block: per section u32 id
//     ("STRN", "VECT", "QUAT", "CUST", "DATA"), u32 offset from the file's start, u32 size;
//   the sections' bytes, one after another in table order.
// The tables come from XURTables, DATA is one object block (XURWriter). Like the block writer
// the builder checks nothing: sections may be left out, repeated or given in any order.
//
// XURSceneBuilder lays out scenes whose named elements take the load-order numbers a screen
// relies on: a scene's elements are numbered from 0 in creation order, the scene first when
// it has an id, so each requested number is reached by padding with named dummies.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "tools/formats/XURWriter.h"

namespace VarenFormats {

constexpr uint32_t XUR_SECTION_STRN = 0x5354524E;
constexpr uint32_t XUR_SECTION_VECT = 0x56454354;
constexpr uint32_t XUR_SECTION_QUAT = 0x51554154;
constexpr uint32_t XUR_SECTION_CUST = 0x43555354;
constexpr uint32_t XUR_SECTION_DATA = 0x44415441;

// The reader's 34 type names, in its order.
extern const char16_t* const XUR_TYPE_NAMES[34];

struct XURSection
{
	uint32_t m_uiID;
	std::vector<uint8_t> m_vecBytes;
};

// A file of the sections in the given order; with a_bTableAt60 the table follows a zeroed
// extension block.
std::vector<uint8_t> WriteXURFile(const std::vector<XURSection>& a_rvecSections, bool a_bTableAt60 = false);

class XURBuilder
{
public:
	XURTables& Tables() { return m_oTables; }
	// The string index of one of the 34 type names; throws std::invalid_argument for others.
	uint16_t Type(const std::u16string& a_rsTypeName);
	uint16_t String(const std::u16string& a_rsString) { return m_oTables.String(a_rsString); }

	void SetRoot(const XURBlockSpec& a_rRoot) { m_oRoot = a_rRoot; }
	void SetTableAt60(bool a_bTableAt60) { m_bTableAt60 = a_bTableAt60; }
	// The sections written and their order; STRN, VECT, QUAT, CUST, DATA by default.
	void SetSectionOrder(const std::vector<uint32_t>& a_rvecOrder) { m_vecOrder = a_rvecOrder; }

	// The sections as the tables and the root stand now (DATA empty without a root).
	std::vector<XURSection> BuildSections() const;
	std::vector<uint8_t> Build() const;

private:
	XURTables m_oTables;
	std::optional<XURBlockSpec> m_oRoot;
	bool m_bTableAt60 = false;
	std::vector<uint32_t> m_vecOrder = {XUR_SECTION_STRN, XUR_SECTION_VECT, XUR_SECTION_QUAT, XUR_SECTION_CUST,
	                                    XUR_SECTION_DATA};
};

// An element of a laid-out scene: its id, its type, the load-order number it must take (at
// least 1: the scene takes 0) and its levels after the element level (absent levels when
// empty: each a presence byte 0, as many as the type has).
struct XURSceneElement
{
	XURSceneElement(std::u16string a_strId, std::u16string a_strType, int a_iLoadOrderId)
	    : m_strId(std::move(a_strId)), m_strType(std::move(a_strType)), m_iLoadOrderId(a_iLoadOrderId)
	{
	}

	std::u16string m_strId;
	std::u16string m_strType;
	int m_iLoadOrderId = 1;
	std::vector<XURLevelSpec> m_vecLevels;
	XURElementProps m_oProps; // the Id is set by the builder
};

class XURSceneBuilder
{
public:
	// Elements padded with unnamed numbers are "Dummy<n>" of this type.
	explicit XURSceneBuilder(std::u16string a_strDummyType = u"XuiVisual") : m_strDummyType(std::move(a_strDummyType))
	{
	}

	XURBuilder& File() { return m_oFile; }

	// A root child of type "XuiScene" (or a_strType) named a_strName whose children are the
	// elements, each at its load-order number, in number order, dummies between. Throws
	// std::invalid_argument for a number below 1 or given twice, or a type whose levels are
	// not known and not given.
	void AddScene(const std::u16string& a_strName, const std::vector<XURSceneElement>& a_rvecElements,
	              const std::u16string& a_strType = u"XuiScene");
	// A root child of its own (a skin visual, a second scene kind ...).
	void AddRootChild(const XURBlockSpec& a_rBlock) { m_vecRootChildren.push_back(a_rBlock); }

	// The block of one element of the type, its derived levels absent.
	XURBlockSpec MakeElement(const std::u16string& a_strType, const std::u16string& a_strId);
	std::vector<uint8_t> Build();

private:
	XURBlockSpec MakeBlock(const std::u16string& a_strType, const std::u16string& a_strId,
	                       const std::vector<XURLevelSpec>& a_rvecLevels, XURElementProps a_oProps);

	XURBuilder m_oFile;
	std::u16string m_strDummyType;
	std::vector<XURBlockSpec> m_vecRootChildren;
};

// The number of class levels after the element level that a type's records read, for the
// types whose levels are known; nullopt for the others.
std::optional<uint32_t> XURDerivedLevelCount(const std::u16string& a_rsTypeName);

} // namespace VarenFormats
