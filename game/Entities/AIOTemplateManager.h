#pragma once
// Holds the one asset container of IO templates and finds a template's IO object data by name.
// A template is found under its name without the extension followed by "_main"; its block is
// checked (AIOData::CheckTemplate) before it is handed out.

#include "engine/Core/TTypes.h"
#include "engine/Varen/TSingleton.h"

namespace Varen {
class TVRB;
}

struct AIOObjectData;

class AIOTemplateManager : public Varen::TSingleton<AIOTemplateManager>
{
public:
	AIOTemplateManager();
	virtual ~AIOTemplateManager();

	// Replaces the container with the file's; a file that does not load is reported and leaves
	// an empty container, in which nothing is found.
	void LoadTemplates(const TCHAR* a_szFileName);
	// The template's data, or null when no container is loaded, the container has no such
	// symbol or the template was refused. "lift.vrb" and "lift" both find "lift_main".
	AIOObjectData* FindTemplate(const TCHAR* a_szName) const;

	const Varen::TVRB* GetContainer() const { return m_pContainer; }

	// Longest template name looked up, without the terminator; longer names find nothing.
	static constexpr TINT MAX_NAME_LENGTH = 127;

private:
	Varen::TVRB* m_pContainer;
};
