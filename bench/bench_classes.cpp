// Class registry look-ups over a synthetic tree shaped like the program's: 285 classes
// below TObject, at most 8 levels deep counting TObject.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

#include "engine/Varen/TObject.h"

namespace {

using Varen::TClass;
using Varen::TObject;

constexpr int CLASS_COUNT = 285;
constexpr int MAX_DEPTH = 7;

struct SyntheticTree
{
	std::vector<std::string> m_vecNames;
	std::vector<TClass*> m_vecClasses;
	std::vector<int> m_vecDepths;
	TClass* m_pDeepestLeaf = nullptr;
	TClass* m_pShallowBase = nullptr;
};

// Each new class takes an earlier one as parent, picked by a fixed pseudo-random sequence,
// unless that one is at the deepest level; the records spread over all levels. Records live to the end of the
// process, linked under TObject like the program's.
const SyntheticTree& Tree()
{
	static SyntheticTree* s_pTree = [] {
		SyntheticTree* pTree = new SyntheticTree;
		pTree->m_vecNames.reserve(CLASS_COUNT);
		unsigned int uiSeed = 12345u;
		for (int i = 0; i < CLASS_COUNT; ++i) {
			char szName[32];
			snprintf(szName, sizeof(szName), "ASyntheticClass%03d", i);
			pTree->m_vecNames.push_back(szName);
			TClass* pParent = &TGetClass(TObject);
			int iDepth = 1;
			if (i > 0) {
				uiSeed = uiSeed * 1103515245u + 12345u;
				int iParent = int((uiSeed >> 8) % unsigned(i));
				if (pTree->m_vecDepths[iParent] < MAX_DEPTH) {
					pParent = pTree->m_vecClasses[iParent];
					iDepth = pTree->m_vecDepths[iParent] + 1;
				}
			}
			pTree->m_vecClasses.push_back(new TClass(pTree->m_vecNames.back().c_str(), pParent, nullptr,
			                                         nullptr, nullptr, nullptr, TUINT16(0), TUINT16(1),
			                                         64u, 1u));
			pTree->m_vecDepths.push_back(iDepth);
		}
		int iDeepest = 0;
		for (int i = 0; i < CLASS_COUNT; ++i) {
			if (pTree->m_vecDepths[i] > pTree->m_vecDepths[iDeepest] &&
			    pTree->m_vecClasses[i]->GetFirstChild() == nullptr)
				iDeepest = i;
		}
		pTree->m_pDeepestLeaf = pTree->m_vecClasses[iDeepest];
		pTree->m_pShallowBase = pTree->m_vecClasses[0];
		return pTree;
	}();
	return *s_pTree;
}

class BenchObject : public TObject
{
public:
	explicit BenchObject(TClass* a_pClass) : m_pClass(a_pClass) {}
	TClass* GetClass() const override { return m_pClass; }

private:
	TClass* m_pClass;
};

void BM_FindEveryName(benchmark::State& a_rState)
{
	const SyntheticTree& rTree = Tree();
	// Mixed case, as names from data files may be.
	std::vector<std::string> vecQueries;
	for (const std::string& rName : rTree.m_vecNames) {
		std::string strQuery = rName;
		for (char& c : strQuery)
			c = (c >= 'A' && c <= 'Z') ? char(c + 32) : c;
		vecQueries.push_back(strQuery);
	}
	size_t uiNext = 0;
	for (auto _ : a_rState) {
		benchmark::DoNotOptimize(TClass::Find(vecQueries[uiNext].c_str()));
		uiNext = (uiNext + 1) % vecQueries.size();
	}
}
BENCHMARK(BM_FindEveryName);

void BM_FindMissingName(benchmark::State& a_rState)
{
	Tree();
	for (auto _ : a_rState)
		benchmark::DoNotOptimize(TClass::Find("ANoSuchClassAnywhere"));
}
BENCHMARK(BM_FindMissingName);

// The asserting casts' common case: the target has no subclasses.
void BM_IsALeafTarget(benchmark::State& a_rState)
{
	const SyntheticTree& rTree = Tree();
	TClass* pLeaf = rTree.m_pDeepestLeaf;
	for (auto _ : a_rState)
		benchmark::DoNotOptimize(pLeaf->IsA(pLeaf));
}
BENCHMARK(BM_IsALeafTarget);

// A base near the root, met only after climbing the whole chain of the deepest leaf.
void BM_IsADeepChain(benchmark::State& a_rState)
{
	const SyntheticTree& rTree = Tree();
	for (auto _ : a_rState)
		benchmark::DoNotOptimize(rTree.m_pDeepestLeaf->IsA(rTree.m_pShallowBase));
}
BENCHMARK(BM_IsADeepChain);

void BM_DownCastDeepChain(benchmark::State& a_rState)
{
	const SyntheticTree& rTree = Tree();
	BenchObject oObject(rTree.m_pDeepestLeaf);
	TObject* pObject = &oObject;
	for (auto _ : a_rState) {
		benchmark::DoNotOptimize(pObject);
		benchmark::DoNotOptimize(TObject::DynamicCast<TObject>(pObject));
		benchmark::DoNotOptimize(pObject->IsA(rTree.m_pShallowBase));
	}
}
BENCHMARK(BM_DownCastDeepChain);

} // namespace

BENCHMARK_MAIN();
