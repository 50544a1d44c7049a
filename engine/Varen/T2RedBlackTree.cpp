/*
 * Links, rebalances, unlinks and walks tree nodes without knowing their values. The typed tree
 * places a new node as a leaf before Insert repairs the colours, and frees a node only after
 * Delete has unlinked it. Two rules keep the tree balanced: a red node has a black parent, and all
 * paths from a node down to nil hold the same number of black nodes. Repairs use recolouring and
 * rotations, which leave the order of the nodes unchanged.
 */
#include "engine/Varen/T2RedBlackTree.h"

#include <atomic>
#include <thread>

namespace Varen {

// Constant-initialised, so trees that are statics of other files work during their own
// static initialisation.
constinit T2GenericRedBlackTreeNode T2GenericRedBlackTree::ms_oNil{&T2GenericRedBlackTree::ms_oNil};

namespace {

// Deletions write the shared nil node, so every tree must be changed on one thread: the
// first thread that deletes owns them all.
void CheckDeletingThread()
{
	static std::atomic<std::thread::id> s_oOwner;
	std::thread::id oNone;
	std::thread::id oSelf = std::this_thread::get_id();
	// A failed exchange loads the current owner into oNone, so the second test passes when this
	// thread claimed ownership in an earlier deletion.
	TBOOL bOwner = s_oOwner.compare_exchange_strong(oNone, oSelf) || oNone == oSelf;
	TASSERT_MSG(bOwner, "red-black trees are changed on more than one thread");
}

} // namespace

T2GenericRedBlackTree::T2GenericRedBlackTree(T2Allocator* a_pAllocator)
    : m_pAllocator(a_pAllocator), m_oRoot(&ms_oNil), m_iNumElements(0)
{
}

T2GenericRedBlackTree::~T2GenericRedBlackTree()
{
	// The typed tree's destructor runs first and erases any nodes left, so the count is zero by
	// now.
	TASSERT(m_iNumElements == 0);
}

T2GenericRedBlackTreeNode* T2GenericRedBlackTree::GetFirstNode()
{
	T2GenericRedBlackTreeNode* pNode = &m_oRoot;
	while (pNode->left != &ms_oNil) pNode = pNode->left;
	// With no nodes this is the root sentinel itself, so Begin equals End.
	return pNode;
}

T2GenericRedBlackTreeNode* T2GenericRedBlackTree::Insert(T2GenericRedBlackTreeNode* a_pNode)
{
	T2GenericRedBlackTreeNode* x = a_pNode;
	m_iNumElements++;
	x->red = 1;

	// The black root sentinel ends the climb at the top.
	while (x->parent->red) {
		T2GenericRedBlackTreeNode* pGrand = x->parent->parent;
		if (x->parent == pGrand->left) {
			T2GenericRedBlackTreeNode* pUncle = pGrand->right;
			// Recolouring keeps the black counts but may move the clash two levels up. With a
			// black 2 over red 1 and 3, adding 4 blackens 1 and 3 and reddens 2, where the climb
			// stops below the sentinel.
			if (pUncle->red) {
				x->parent->red = 0;
				pUncle->red = 0;
				pGrand->red = 1;
				x = pGrand;
			}
			else {
				// An inner grandchild is first turned into an outer one. Adding 3, 1, 2 rotates 2
				// above 1, and the rotation below then lifts 2 above 3.
				if (x == x->parent->right) {
					x = x->parent;
					LeftRotate(x);
				}
				x->parent->red = 0;
				x->parent->parent->red = 1;
				RightRotate(x->parent->parent);
			}
		}
		else {
			T2GenericRedBlackTreeNode* pUncle = pGrand->left;
			if (pUncle->red) {
				x->parent->red = 0;
				pUncle->red = 0;
				pGrand->red = 1;
				x = pGrand;
			}
			else {
				if (x == x->parent->left) {
					x = x->parent;
					RightRotate(x);
				}
				x->parent->red = 0;
				x->parent->parent->red = 1;
				LeftRotate(x->parent->parent);
			}
		}
	}
	// The climb can leave the topmost node red; blackening it adds one to every path alike.
	m_oRoot.left->red = 0;

	TASSERT_MSG(0 == ms_oNil.red, "nil not red in T2GenericRedBlackTree::Insert");
	TASSERT_MSG(0 == m_oRoot.red, "root not red in T2GenericRedBlackTree::Insert");
	return a_pNode;
}

T2GenericRedBlackTreeNode* T2GenericRedBlackTree::Delete(T2GenericRedBlackTreeNode* a_pNode)
{
	CheckDeletingThread();

	T2GenericRedBlackTreeNode* z = a_pNode;
	// With two children, z is replaced by its successor, which has no left child. So y has at most
	// one child, x.
	T2GenericRedBlackTreeNode* y = (z->left == &ms_oNil || z->right == &ms_oNil) ? z : GetSuccessor(z);
	T2GenericRedBlackTreeNode* x = (y->left == &ms_oNil) ? y->right : y->left;

	// x may be ms_oNil: its parent then tells the fix-up where the missing child was.
	x->parent = y->parent;
	if (y->parent == &m_oRoot)
		m_oRoot.left = x;
	else if (y == y->parent->left)
		y->parent->left = x;
	else
		y->parent->right = x;

	if (y == z) {
		if (!z->red) DeleteFixUp(x);
	}
	else {
		TASSERT_MSG(( y != &ms_oNil ), "y is nil in DeleteNode");
		// y takes z's place; values are never copied, so every other node stays put.
		TINT32 iYRed = y->red;
		y->left = z->left;
		y->right = z->right;
		y->parent = z->parent;
		z->left->parent = y;
		// If y was z's right child, z->right is now x, whose parent was set to z; this corrects it
		// to y, even when x is nil. Otherwise z->right is a real node and nil's parent is not
		// disturbed.
		z->right->parent = y;
		if (z == z->parent->left)
			z->parent->left = y;
		else
			z->parent->right = y;
		y->red = z->red;
		// The colour y had in its old place decides: losing a black node there leaves the paths
		// through x one short.
		if (!iYRed) DeleteFixUp(x);
	}

	ms_oNil.red = 0;
	// An iterator's dereference recognises nil by its parent, so the temporary link must not
	// outlast the deletion.
	ms_oNil.parent = &ms_oNil;
	CheckValid();
	TASSERT_MSG(0 == ms_oNil.red, "nil not red in T2GenericRedBlackTree::Delete");

	m_iNumElements--;
	return z;
}

void T2GenericRedBlackTree::DeleteFixUp(T2GenericRedBlackTreeNode* a_pNode)
{
	T2GenericRedBlackTreeNode* x = a_pNode;
	// Rotations may put another node on top, but pRoot is black by then, so using it below to end
	// the loop changes no colour.
	T2GenericRedBlackTreeNode* pRoot = m_oRoot.left;

	while (!x->red && x != pRoot) {
		T2GenericRedBlackTreeNode* pParent = x->parent;
		if (x == pParent->left) {
			T2GenericRedBlackTreeNode* w = pParent->right;
			// Rotating a red sibling up gives x a black sibling, which the cases below need.
			if (w->red) {
				w->red = 0;
				pParent->red = 1;
				LeftRotate(pParent);
				w = pParent->right;
			}
			// Reddening w makes its side equally short, so the shortage moves up to pParent. A red
			// pParent ends the loop and is blackened after it.
			if (!w->right->red && !w->left->red) {
				w->red = 1;
				x = pParent;
			}
			else {
				if (!w->right->red) {
					w->left->red = 0;
					w->red = 1;
					RightRotate(w);
					w = pParent->right;
				}
				// w takes over pParent's place and colour, and pParent adds the missing black on
				// x's side. Blackening w's outer child makes up for w on the other side.
				w->red = pParent->red;
				pParent->red = 0;
				w->right->red = 0;
				LeftRotate(pParent);
				x = pRoot;
			}
		}
		else {
			T2GenericRedBlackTreeNode* w = pParent->left;
			if (w->red) {
				w->red = 0;
				pParent->red = 1;
				RightRotate(pParent);
				w = pParent->left;
			}
			if (!w->right->red && !w->left->red) {
				w->red = 1;
				x = pParent;
			}
			else {
				if (!w->left->red) {
					w->right->red = 0;
					w->red = 1;
					LeftRotate(w);
					w = pParent->left;
				}
				w->red = pParent->red;
				pParent->red = 0;
				w->left->red = 0;
				RightRotate(pParent);
				x = pRoot;
			}
		}
	}
	x->red = 0;

	CheckValid();
	TASSERT_MSG(0 == ms_oNil.red, "nil not red in T2GenericRedBlackTree::DeleteFixUp");
}

void T2GenericRedBlackTree::LeftRotate(T2GenericRedBlackTreeNode* a_pNode)
{
	T2GenericRedBlackTreeNode* x = a_pNode;
	T2GenericRedBlackTreeNode* y = x->right;

	x->right = y->left;
	// Insertions rotate too and do not restore nil's parent, so it must not be written here.
	if (y->left != &ms_oNil) y->left->parent = x;

	// The topmost node is the left of the root sentinel, so the top needs no special case.
	y->parent = x->parent;
	if (x == x->parent->left)
		x->parent->left = y;
	else
		x->parent->right = y;

	y->left = x;
	x->parent = y;

	CheckValid();
	TASSERT_MSG(0 == ms_oNil.red, "nil not red in T2GenericRedBlackTree::LeftRotate");
}

void T2GenericRedBlackTree::RightRotate(T2GenericRedBlackTreeNode* a_pNode)
{
	T2GenericRedBlackTreeNode* x = a_pNode;
	T2GenericRedBlackTreeNode* y = x->left;

	x->left = y->right;
	if (y->right != &ms_oNil) y->right->parent = x;

	y->parent = x->parent;
	if (x == x->parent->left)
		x->parent->left = y;
	else
		x->parent->right = y;

	y->right = x;
	x->parent = y;

	CheckValid();
	TASSERT_MSG(0 == ms_oNil.red, "nil not red in T2GenericRedBlackTree::RightRotate");
}

void T2GenericRedBlackTree::CheckValid() const
{
	TASSERT(ms_oNil.red == 0);
	TASSERT(m_oRoot.red == 0);
}

T2GenericRedBlackTreeNode* T2GenericRedBlackTree::GetSuccessor(T2GenericRedBlackTreeNode* a_pNode)
{
	T2GenericRedBlackTreeNode* x = a_pNode;
	if (x == &ms_oNil) return &ms_oNil;

	if (x->right != &ms_oNil && x->right != TNULL) {
		T2GenericRedBlackTreeNode* y = x->right;
		while (y->left != &ms_oNil) y = y->left;
		return y;
	}

	T2GenericRedBlackTreeNode* y = x->parent;
	// The topmost node is the sentinel's left child, so the climb from the last node stops with y
	// at the sentinel.
	while (x == y->right) {
		x = y;
		y = y->parent;
	}
	// Only ms_oNil is its own parent: the climb started at the root sentinel.
	if (y == y->parent) return &ms_oNil;
	return y;
}

T2GenericRedBlackTreeNode* T2GenericRedBlackTree::GetPredecessor(T2GenericRedBlackTreeNode* a_pNode)
{
	T2GenericRedBlackTreeNode* x = a_pNode;

	if (x->left != &ms_oNil) {
		T2GenericRedBlackTreeNode* y = x->left;
		while (y->right != &ms_oNil) y = y->right;
		return y;
	}

	T2GenericRedBlackTreeNode* y = x->parent;
	while (x == y->left) {
		// Ends the walk when it starts at nil, whose links all lead back to itself.
		if (y == y->parent) return &ms_oNil;
		x = y;
		y = y->parent;
	}
	return y;
}

} // namespace Varen
