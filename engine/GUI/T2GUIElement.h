#pragma once
// The 2D GUI element tree. Every element is a node of its parent's circular child list (the
// node base is the element itself), with a transform, a size in sixths of a unit, a colour, an
// anchor and a pivot. Children draw in list order, so later children draw over earlier ones.
// Attaching and detaching only relink nodes: they never allocate.

#include "engine/Core/TTypes.h"
#include "engine/GUI/T2GUITransform.h"
#include "engine/Math/TVector2.h"

namespace Varen {

// A link of a circular doubly linked ring. A node in no ring points to itself both ways; the
// destructor takes the node out of whatever ring it is in.
class T2GUIElementNode
{
public:
	T2GUIElementNode() : m_pPrev(this), m_pNext(this) {}
	virtual ~T2GUIElementNode() { Remove(); }

	T2GUIElementNode(const T2GUIElementNode&) = delete;
	T2GUIElementNode& operator=(const T2GUIElementNode&) = delete;

	// Link this node directly after / before a_pNode. The node must be unlinked first.
	void InsertAfter(T2GUIElementNode* a_pNode);
	void InsertBefore(T2GUIElementNode* a_pNode);
	// Unlinks the node and makes it self-linked again; harmless on an unlinked node.
	void Remove();

	TBOOL IsLinked() const { return m_pNext != this; }
	T2GUIElementNode* GetPrev() const { return m_pPrev; }
	T2GUIElementNode* GetNext() const { return m_pNext; }

protected:
	T2GUIElementNode* m_pPrev;
	T2GUIElementNode* m_pNext;
};

class T2GUIElement : public T2GUIElementNode
{
public:
	enum : TUINT8
	{
		FLAGS_VISIBLE = 1,
		// Set at construction and switched by SetFlagBit1; the framework never tests it.
		FLAGS_BIT1 = 2,
		FLAGS_XUIELEMENT = 4,
	};

	// Anchor and pivot indices: a 3 x 3 grid, row by row from the top. Indices past the grid
	// give no offset.
	enum : TUINT8
	{
		ANCHOR_TOPLEFT = 0,
		ANCHOR_TOPCENTRE = 1,
		ANCHOR_TOPRIGHT = 2,
		ANCHOR_MIDDLELEFT = 3,
		ANCHOR_CENTRE = 4,
		ANCHOR_MIDDLERIGHT = 5,
		ANCHOR_BOTTOMLEFT = 6,
		ANCHOR_BOTTOMCENTRE = 7,
		ANCHOR_BOTTOMRIGHT = 8,
		ANCHOR_NUMOF = 9,
	};

	static constexpr TUINT32 DEFAULT_COLOUR = 0xFFFFFFFF;
	static constexpr TUINT8 DEFAULT_RENDER_MASK = 0xFF;

	// Called with the element after its children are drawn.
	typedef void (*t_RenderCallback)(T2GUIElement* a_pElement);

	// Shared by every element: an element is drawn only while its render mask shares a bit
	// with it. The GUI manager writes its current mode here.
	static TUINT8 s_uiGlobalVisMask;

	// Sizes are kept as signed 16-bit counts of sixths: value * 6 truncated toward zero, low
	// 16 bits kept; read back as raw * 0.16666667f. The range ends near 5461.17.
	static TINT16 ToSixths(TFLOAT a_fValue);
	static TFLOAT FromSixths(TINT16 a_iSixths);
	// a_uiColour's RGB bits with the alpha byte trunc(a_fAlpha * 255), low 8 bits kept.
	static TUINT32 WithAlpha(TUINT32 a_uiColour, TFLOAT a_fAlpha);

	// Offset of a grid point for a w x h rectangle, added to *a_pX and *a_pY: the anchor's
	// point of the parent's rectangle, the pivot's move that puts the element's own point there.
	static void AnchorOffset(TUINT8 a_uiAnchor, TFLOAT* a_pX, TFLOAT* a_pY, TFLOAT a_fWidth, TFLOAT a_fHeight);
	static void PivotOffset(TUINT8 a_uiPivot, TFLOAT* a_pX, TFLOAT* a_pY, TFLOAT a_fWidth, TFLOAT a_fHeight);

	// Identity transform at (0, 0), size 0 x 0, opaque white, visible, anchor and pivot centre.
	T2GUIElement();
	// The element must have no children left; it leaves its parent's list.
	~T2GUIElement() override;

	// Ticks every child whose SkipTick is false, in list order; a child may unlink itself.
	virtual void Tick(TFLOAT a_fDeltaTime);
	virtual TBOOL SkipTick() const;
	// True unless visible and the render mask shares a bit with s_uiGlobalVisMask.
	virtual TBOOL SkipRender() const;
	// Pushes the element's placement on the current renderer; PostRender pops it.
	virtual void PreRender();
	// Draws the children that do not skip rendering, then calls the render callback.
	virtual void Render();
	virtual void PostRender();
	virtual void GetDimensions(TFLOAT& a_rfWidth, TFLOAT& a_rfHeight);
	virtual TFLOAT GetWidth();
	virtual TFLOAT GetHeight();
	virtual void SetWidth(TFLOAT a_fWidth);
	virtual void SetHeight(TFLOAT a_fHeight);
	virtual void SetDimensions(TFLOAT a_fWidth, TFLOAT a_fHeight);
	// The element's rectangle in its own frame: (-w/2, -h/2) and (+w/2, +h/2).
	virtual void GetMins(TFLOAT& a_rfX, TFLOAT& a_rfY);
	virtual void GetMaxs(TFLOAT& a_rfX, TFLOAT& a_rfY);
	virtual void SetColour(TUINT32 a_uiColour);
	// Keeps the RGB bits; alpha byte = trunc(a_fAlpha * 255).
	virtual void SetAlpha(TFLOAT a_fAlpha);
	virtual TFLOAT GetAlpha() const;
	virtual void SetVisible(TBOOL a_bVisible);
	virtual void SetFlagBit1(TBOOL a_bSet);
	// The element's whole placement from its own frame to the screen: the parents' screen
	// transforms, the anchor point, the element's transform and its pivot offset; for an XUI
	// element also its pivot vector, added after the element's matrix.
	virtual void GetScreenTransform(T2GUITransform* a_pOutTransform);
	// a_rPoint in the element's own frame; points on the edges are inside.
	virtual TBOOL IsPointInside(const TVector2& a_rPoint);
	// The XUI pivot vector; a shared zero vector here.
	virtual const TVector2* GetPivot() const;

	T2GUIElement* GetParent() const { return m_pParent; }
	// True when any bit of a_uiMask is set in the flags.
	TBOOL GetFlag(TUINT8 a_uiMask) const { return (m_uiFlags & a_uiMask) != 0; }
	T2GUITransform& GetTransform() { return m_Transform; }
	const T2GUITransform& GetTransform() const { return m_Transform; }
	// Null when there is none.
	T2GUIElement* GetFirstChild() const;
	// The child after a_pChild, null after the last child.
	T2GUIElement* GetNextChild(const T2GUIElement* a_pChild) const;

	// Identity, rotated by a_fAngle radians, at (a_fX, a_fY).
	void SetTransform(TFLOAT a_fX, TFLOAT a_fY, TFLOAT a_fAngle);
	void SetAnchorAndPivot(TUINT8 a_uiAnchor, TUINT8 a_uiPivot);
	TUINT8 GetAnchor() const { return m_uiAnchor; }
	TUINT8 GetPivotIndex() const { return m_uiPivot; }
	TUINT32 GetColour() const { return m_uiColour; }
	void SetRenderMask(TUINT8 a_uiMask) { m_uiRenderMask = a_uiMask; }
	TUINT8 GetRenderMask() const { return m_uiRenderMask; }
	void SetRenderCallback(t_RenderCallback a_fnCallback) { m_fnRenderCallback = a_fnCallback; }

	// Take a_pElement out of its current list, make this its parent and link it last (drawn
	// above its siblings) or first.
	void AddChildTail(T2GUIElement* a_pElement);
	void AddChildHead(T2GUIElement* a_pElement);
	// Link a_pElement before a_pNext / after a_pPrevious, which must be children of this one.
	// With a_bSetParent the element is first unlinked and given this parent.
	void InsertChildBefore(T2GUIElement* a_pElement, T2GUIElement* a_pNext, TBOOL a_bSetParent);
	void InsertChildAfter(T2GUIElement* a_pElement, T2GUIElement* a_pPrevious, TBOOL a_bSetParent);
	// Leaves the sibling list and clears the parent; returns this element.
	T2GUIElement* Unlink();

	// The affine inverse of GetScreenTransform: maps screen positions into the element's frame.
	void GetInvScreenTransform(T2GUITransform* a_pOutTransform);
	// Adds this element's pivot offset for a w x h rectangle.
	void ApplyPivot(TFLOAT* a_pX, TFLOAT* a_pY, TFLOAT a_fWidth, TFLOAT a_fHeight) const;

protected:
	// The parent's anchor point and this element's pivot offset (less the XUI pivot vector).
	void GetAnchorPointAndPivotOffset(TVector2& a_rvAnchor, TVector2& a_rvPivotOffset);

	T2GUIElement* m_pParent;
	T2GUITransform m_Transform;
	// Sentinel of the children's ring; self-linked when there are none.
	T2GUIElementNode m_Children;
	TINT16 m_iWidth;
	TINT16 m_iHeight;
	TUINT32 m_uiColour;
	t_RenderCallback m_fnRenderCallback;
	TUINT8 m_uiRenderMask;
	TUINT8 m_uiAnchor;
	TUINT8 m_uiPivot;
	TUINT8 m_uiFlags;
};

} // namespace Varen
