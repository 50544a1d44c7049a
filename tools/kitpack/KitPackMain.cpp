// kitpack DESCRIPTION OUTPUT_FOLDER
// Writes the event project "<project>.fev" (when the description names a project) and each
// bank the description lists into the output folder. Format of the description and of the
// files: docs/kit-formats.md.

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "tools/formats/KitPack.h"
#include "tools/formats/KitPackText.h"

namespace {

bool WriteFile(const std::filesystem::path& a_rPath, const VarenFormats::KitPackBytes& a_rBytes)
{
	std::ofstream oFile(a_rPath, std::ios::binary);
	oFile.write(reinterpret_cast<const char*>(a_rBytes.data()), std::streamsize(a_rBytes.size()));
	if (!oFile) {
		fprintf(stderr, "kitpack: cannot write %s\n", a_rPath.c_str());
		return false;
	}
	printf("kitpack: %s (%zu bytes)\n", a_rPath.c_str(), a_rBytes.size());
	return true;
}

} // namespace

int main(int argc, char** argv)
{
	if (argc != 3) {
		fprintf(stderr, "usage: kitpack DESCRIPTION OUTPUT_FOLDER\n");
		return 2;
	}
	std::ifstream oInput(argv[1], std::ios::binary);
	if (!oInput) {
		fprintf(stderr, "kitpack: cannot read %s\n", argv[1]);
		return 1;
	}
	const std::string strText((std::istreambuf_iterator<char>(oInput)), std::istreambuf_iterator<char>());
	VarenFormats::KitPackProject oProject;
	std::string strError;
	if (!VarenFormats::ParseKitPackText(strText, oProject, strError)) {
		fprintf(stderr, "kitpack: %s: %s\n", argv[1], strError.c_str());
		return 1;
	}
	const std::filesystem::path oFolder(argv[2]);
	std::error_code oError;
	std::filesystem::create_directories(oFolder, oError);
	bool bOk = true;
	if (!oProject.m_strName.empty())
		bOk &= WriteFile(oFolder / (oProject.m_strName + ".fev"), VarenFormats::WriteKitProject(oProject));
	for (const VarenFormats::KitPackBank& rBank : oProject.m_vecBanks)
		bOk &= WriteFile(oFolder / rBank.m_strFile, VarenFormats::WriteKitBank(rBank));
	return bOk ? 0 : 1;
}
