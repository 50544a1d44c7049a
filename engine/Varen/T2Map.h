#pragma once
// Key-to-value map over a red-black tree of pairs. Equal keys are allowed: Insert never
// looks for an existing key.

#include "engine/Core/T2Allocator.h"
#include "engine/Core/TTypes.h"
#include "engine/Varen/T2RedBlackTree.h"

namespace Varen {

// C is a stateless comparator of keys: a default-constructed C offers
// TINT Compare(const K&, const K&) with a three-way result.
template <class K, class V, class C>
struct T2Pair
{
	T2Pair() : first(), second() {}
	explicit T2Pair(const K& a_rKey) : first(a_rKey), second() {}
	T2Pair(const K& a_rKey, const V& a_rValue) : first(a_rKey), second(a_rValue) {}

	K first;
	V second;
};

// Pairs are ordered by their keys alone.
template <class K, class V, class C>
class TComparator<T2Pair<K, V, C>>
{
public:
	static TINT Compare(const T2Pair<K, V, C>& a_rA, const T2Pair<K, V, C>& a_rB) { return C().Compare(a_rA.first, a_rB.first); }

	static TBOOL IsEqual(TINT a_iResult) { return a_iResult == 0; }
	static TBOOL IsGreater(TINT a_iResult) { return a_iResult > 0; }
	static TBOOL IsGreater(const T2Pair<K, V, C>& a_rA, const T2Pair<K, V, C>& a_rB) { return Compare(a_rA, a_rB) > 0; }
	static TBOOL IsLessOrEqual(TINT a_iResult) { return a_iResult <= 0; }
	static TBOOL IsLessOrEqual(const T2Pair<K, V, C>& a_rA, const T2Pair<K, V, C>& a_rB) { return Compare(a_rA, a_rB) <= 0; }
};

template <class K, class V, class C = TComparator<K>>
class T2Map
{
public:
	typedef T2Pair<K, V, C> Pair;
	typedef T2RedBlackTree<Pair> Tree;
	typedef typename Tree::Iterator Iterator;
	typedef typename Tree::ConstIterator ConstIterator;

	explicit T2Map(T2Allocator* a_pAllocator) : m_oTree(a_pAllocator) {}

	T2Map(const T2Map&) = delete;
	T2Map& operator=(const T2Map&) = delete;

	Iterator Begin() { return m_oTree.Begin(); }
	Iterator End() { return m_oTree.End(); }
	ConstIterator Begin() const { return m_oTree.Begin(); }
	ConstIterator End() const { return m_oTree.End(); }

	TBOOL IsEmpty() const { return Begin() == End(); }

	// Returns the stored value, which stays where it is until its pair is removed.
	V* Insert(const K& a_rKey, const V& a_rValue) { return &(*m_oTree.Insert(Pair(a_rKey, a_rValue))).second; }

	Iterator Find(const K& a_rKey) { return m_oTree.Find(Pair(a_rKey)); }
	ConstIterator Find(const K& a_rKey) const { return m_oTree.Find(Pair(a_rKey)); }

	void Remove(Iterator a_oIter) { m_oTree.Erase(a_oIter); }

	void Clear() { m_oTree.EraseRange(m_oTree.Begin().GetNode(), m_oTree.End().GetNode()); }

private:
	Tree m_oTree;
};

} // namespace Varen
