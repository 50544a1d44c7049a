/*
 * Checks a text first, then either fills in its number or copies it unchanged, through a writer
 * that cuts at the buffer's end.
 */
#include "game/Locale/ALocaleFormat.h"

namespace {

// Whether the text holds only "%%" and at most one "%d" or "%i".
TBOOL IsSafeFormat(const TWCHAR* a_szText)
{
	TINT iNumbers = 0;
	for (const TWCHAR* p = a_szText; *p != 0; p++) {
		if (*p != u'%') continue;
		p++;
		if (*p == u'%') continue;
		// A "%" at the very end meets the terminator here and fails, so the loop never steps past
		// it.
		if ((*p != u'd' && *p != u'i') || ++iNumbers > 1) return TFALSE;
	}
	return TTRUE;
}

class Writer
{
public:
	Writer(TWCHAR* a_pOut, TINT a_iSize) : m_pOut(a_pOut), m_iSize(a_iSize), m_iLength(0) {}
	void Put(TWCHAR a_c)
	{
		// One place is kept for the terminator; what does not fit is dropped and not counted.
		if (m_iLength < m_iSize - 1) m_pOut[m_iLength++] = a_c;
	}
	void PutInt(TINT a_iValue)
	{
		// Widened first: the most negative value has no positive counterpart in an int.
		TINT64 iValue = a_iValue;
		if (iValue < 0) {
			Put(u'-');
			iValue = -iValue;
		}
		TWCHAR acDigits[20];
		TINT iDigits = 0;
		// Digits come out last first, so 305 is stored as 5, 0, 3 and written backwards; the loop
		// runs once even for 0.
		do {
			acDigits[iDigits++] = TWCHAR(u'0' + iValue % 10);
			iValue /= 10;
		} while (iValue != 0);
		while (iDigits > 0) Put(acDigits[--iDigits]);
	}
	TINT End()
	{
		m_pOut[m_iLength] = 0;
		return m_iLength;
	}

private:
	TWCHAR* m_pOut;
	TINT m_iSize;
	TINT m_iLength;
};

} // namespace

TINT ALocaleFormat::FormatInt(TWCHAR* a_pOut, TINT a_iOutSize, const TWCHAR* a_szText, TINT a_iValue)
{
	if (a_pOut == TNULL || a_iOutSize <= 0) return 0;
	Writer oWriter(a_pOut, a_iOutSize);
	if (a_szText == TNULL) return oWriter.End();
	if (!IsSafeFormat(a_szText)) {
		// Copied raw, so "%%" stays doubled here.
		for (const TWCHAR* p = a_szText; *p != 0; p++) oWriter.Put(*p);
		return oWriter.End();
	}
	for (const TWCHAR* p = a_szText; *p != 0; p++) {
		if (*p != u'%') {
			oWriter.Put(*p);
			continue;
		}
		p++;
		if (*p == u'%')
			oWriter.Put(u'%');
		else
			oWriter.PutInt(a_iValue);
	}
	return oWriter.End();
}
