#pragma once
// Base of every shader family. A family is a TShader (usually one object), its TMaterial
// subclass (surface set-up) and its TMesh subclass (geometry). The shader owns the order
// table(s) its materials register with and draws the packets its meshes queue.
//
// Every shader lives in one global list in construction order.

#include "engine/Core/TTypes.h"
#include "engine/Varen/TObject.h"

namespace Varen {

class TRenderPacket;
class TShader;

// The global list of shaders; the constructor of TShader appends, the destructor removes.
class TShaderList
{
public:
	typedef void (*t_ForEachCallback)(TShader* a_pShader);

	static void Append(TShader* a_pShader);
	// An unlinked shader is reported and left alone.
	static void Remove(TShader* a_pShader);
	static void ForEach(t_ForEachCallback a_fnCallback);
	static TShader* GetRoot() { return ms_pRoot; }

private:
	static TShader* ms_pRoot;
};

class TShader : public TObject
{
	TDECLARE_CLASS(TShader, TObject)

public:
	enum : TUINT32
	{
		FLAGS_CREATED = 0x1,
		FLAGS_VALIDATED = 0x2,
	};

	TShader();
	~TShader() override;

	TShader(const TShader&) = delete;
	TShader& operator=(const TShader&) = delete;

	virtual void OnDestroy();
	// Draws whatever the shader draws outside its order tables; the base does nothing.
	virtual void Flush();
	// Set and restore render state around the materials of one order-table flush.
	virtual void StartFlush() = 0;
	virtual void EndFlush() = 0;
	// A family's creation ends by calling this.
	virtual TBOOL Create();
	virtual TBOOL Validate();
	virtual void Invalidate();
	// Prefix of the family's material names.
	virtual const TCHAR* GetShaderPrefix() = 0;
	virtual TBOOL TryInvalidate();
	virtual TBOOL TryValidate();
	// Draws one queued packet.
	virtual void Render(TRenderPacket* a_pPacket) = 0;

	// Calls Flush on every shader of the global list.
	static void FlushAllShaders();

	TBOOL IsCreated() const { return (m_uiFlags & FLAGS_CREATED) != 0; }
	TBOOL IsValidated() const { return (m_uiFlags & FLAGS_VALIDATED) != 0; }
	TUINT32 GetFlags() const { return m_uiFlags; }
	TShader* GetNextShader() const { return m_pNextShader; }

private:
	friend class TShaderList;

	TUINT32 m_uiFlags;
	TShader* m_pNextShader;
};

} // namespace Varen
