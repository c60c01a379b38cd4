/*
 * Supplies the defaults a utility inherits: commands and metadata updates do nothing, and both
 * scene questions answer false. The out-parameter ExecuteCmd leaves `out` as it was, so a caller
 * that reads it must set it beforehand.
 */
#include "platform_adapter/utils/UtilsBase.h"

namespace QxNimb::Platform::Utils {

UtilsBase::UtilsBase() : m_baseName("UtilsBase") {}

UtilsBase::~UtilsBase() = default;

void UtilsBase::UpdateMetadata(std::shared_ptr<Nimb::Frameworks::DataTableManager>) {}

void UtilsBase::UpdateMetadata(ChiMetadata*) {}

void UtilsBase::UpdateMetadata(MetaBuffer*) {}

void UtilsBase::ExecuteCmd(void*, int) {}

void UtilsBase::InitializeCmd(void*) {}

std::string& UtilsBase::GetUtilsName()
{
    return m_baseName;
}

void UtilsBase::ExecuteCmd(void*, void*&, int) {}

bool UtilsBase::IsSpecificSceneForROICropBound()
{
    return false;
}

bool UtilsBase::IsCurrSceneSpecificAlgorithm(QxSceneSpecificAlgo)
{
    return false;
}

}  // namespace QxNimb::Platform::Utils
