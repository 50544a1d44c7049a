#pragma once
// Environment variables set or removed for a scope; the destructor puts back what was there.

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

namespace VarenTest {

class ScopedEnvironment
{
public:
	ScopedEnvironment() = default;
	ScopedEnvironment(const ScopedEnvironment&) = delete;
	ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
	~ScopedEnvironment()
	{
		for (auto it = m_vecSaved.rbegin(); it != m_vecSaved.rend(); ++it) {
			if (it->second.first) setenv(it->first.c_str(), it->second.second.c_str(), 1);
			else unsetenv(it->first.c_str());
		}
	}

	// A null value removes the variable.
	void Set(const char* a_szName, const char* a_szValue)
	{
		const char* szOld = getenv(a_szName);
		m_vecSaved.push_back({a_szName, {szOld != nullptr, szOld != nullptr ? szOld : ""}});
		if (a_szValue != nullptr) setenv(a_szName, a_szValue, 1);
		else unsetenv(a_szName);
	}

private:
	// Each variable's name, whether it was set, and its value.
	std::vector<std::pair<std::string, std::pair<bool, std::string>>> m_vecSaved;
};

} // namespace VarenTest
