/*
 * Finds an entity type's state table by symbol name, checks it against the loaded file, and
 * answers per-state questions from it. The lookup runs in the constructor, which keeps a pointer
 * into the file's data and makes no copy, so the file must stay loaded while the component lives.
 * The getters rely on that check for the arrays and test only the state number. Without a header
 * they return 0 or false.
 */
#include "game/Entities/AEntityStateComponent.h"

#include "engine/Core/TDebug.h"
#include "engine/File/TVRBSpan.h"
#include "engine/Varen/TUtil.h"
#include "game/Entities/ABaseEntity.h"
#include "game/Entities/AEntityData.h"

using Varen::TVRBSpan;

namespace {

const TCHAR* CheckStateData(const Varen::TVRB* a_pVRB, const AEntityStateComponent::Header* a_pHeader)
{
	if (!TVRBSpan::IsRecord(a_pVRB, a_pHeader, sizeof(*a_pHeader))) return "header outside the file";
	const TINT iCount = a_pHeader->iDataCount;
	const AEntityStateComponent::StateRecord* pStates = a_pHeader->m_pStates.Get();
	// The sign is tested first, so a negative count is refused before it can size an array. The
	// states must pass before the loop reads their transition counts. Target states are not
	// checked, as GetBlendTime only compares them.
	if (iCount < 0 || !TVRBSpan::IsRecordArray(a_pVRB, pStates, iCount, sizeof(*pStates))) return "states outside the file";
	for (TINT i = 0; i < iCount; i++) {
		const TINT iTransitions = pStates[i].m_iTransitionCount;
		if (iTransitions < 0 ||
		    !TVRBSpan::IsRecordArray(a_pVRB, pStates[i].m_pTransitions.Get(), iTransitions, sizeof(AEntityStateComponent::Transition)))
			return "transitions outside the file";
	}
	return TNULL;
}

} // namespace

const AEntityStateComponent::Header* AEntityStateComponent::FindStateData(const TCHAR* a_szTypeName)
{
	const AEntityData* pData = AEntityData::GetSingleton();
	TCHAR szSymbol[AEntityData::MAX_SYMBOL_NAME];
	if (pData == TNULL || a_szTypeName == TNULL ||
	    !AEntityData::FormatSymbolName(szSymbol, sizeof(szSymbol), SYMBOL_PATTERN, a_szTypeName))
		return TNULL;
	const Header* pHeader = static_cast<const Header*>(pData->FindStateData(szSymbol));
	// A type without the symbol is normal and logs nothing; only data that is present but
	// malformed gives the Error line.
	if (pHeader == TNULL) return TNULL;
	if (const TCHAR* szReason = CheckStateData(pData->GetVRB(AEntityData::FILE_StateData), pHeader)) {
		Varen::TUtil::Log(Varen::TUtil::LOGLEVEL_ERROR, "State data '%s' refused: %s", szSymbol, szReason);
		return TNULL;
	}
	return pHeader;
}

AEntityStateComponent::AEntityStateComponent(ABaseEntity* a_pOwner) : AEntityComponent2(a_pOwner), m_pHeader(TNULL)
{
	const AEntityFactory::EntityType* pType = a_pOwner->GetEntityType();
	if (pType != TNULL) m_pHeader = FindStateData(pType->m_strName.GetString());
}

const AEntityStateComponent::StateRecord* AEntityStateComponent::GetRecord(TINT a_iState) const
{
	if (m_pHeader == TNULL) return TNULL;
	const TBOOL bInside = a_iState >= 0 && a_iState < m_pHeader->iDataCount;
	TASSERT_SITE(bInside, "a_iState >= 0 && a_iState < pHeader->iDataCount", "TASSERT");
	// The assertion reports a bad number, yet null is still returned, so callers must test it.
	// With 3 states, 0 to 2 are accepted.
	return bInside ? &m_pHeader->m_pStates.Get()[a_iState] : TNULL;
}

TFLOAT AEntityStateComponent::GetStateDuration(TINT a_iState) const
{
	const StateRecord* pRecord = GetRecord(a_iState);
	return pRecord != TNULL ? pRecord->m_fDuration : 0.0f;
}

TBOOL AEntityStateComponent::IsRepickOnLoop(TINT a_iState) const
{
	const StateRecord* pRecord = GetRecord(a_iState);
	return pRecord != TNULL && (pRecord->m_uiFlags & STATEFLAG_RepickOnLoop) != 0;
}

TFLOAT AEntityStateComponent::GetBlendTime(TINT a_iCurState, TINT a_iNewState) const
{
	if (m_pHeader == TNULL) return 0.0f;
	if (a_iCurState == -1) {
		// A type with no states has no state 0 to take the blend from.
		return m_pHeader->iDataCount > 0 ? m_pHeader->m_pStates.Get()[0].m_fDefaultBlendTime : 0.0f;
	}
	const TBOOL bInside = a_iCurState >= 0 && a_iCurState < m_pHeader->iDataCount;
	TASSERT_SITE(bInside, "a_iCurState >= 0 && a_iCurState < pHeader->iDataCount", "TASSERT");
	if (!bInside) return 0.0f;
	const StateRecord& rState = m_pHeader->m_pStates.Get()[a_iCurState];
	// The first matching transition wins. With transitions to 2 (0.1 s) and 5 (0.3 s) and a
	// default of 0.2 s, going to 5 takes 0.3 and going to 4 takes 0.2.
	for (TINT i = 0; i < rState.m_iTransitionCount; i++) {
		const Transition& rTransition = rState.m_pTransitions.Get()[i];
		if (rTransition.m_iTargetState == a_iNewState) return rTransition.m_fBlendTime;
	}
	return rState.m_fDefaultBlendTime;
}
