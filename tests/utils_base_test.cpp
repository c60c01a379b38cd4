// UtilsBase's virtual-operation order (the host's ABI), its defaults, and the factory.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "host_standin/LogCapture.h"
#include "platform_adapter/utils/UtilsBase.h"
#include "platform_adapter/utils/UtilsBaseFactory.h"

namespace {

using QxNimb::Platform::Utils::SceneAlgoEIS;
using QxNimb::Platform::Utils::SceneAlgoSEFace;
using QxNimb::Platform::Utils::UtilsBase;
using QxNimb::Platform::Utils::UtilsBaseFactory;

// Under the Itanium C++ ABI a pointer to a member function is two words, a
// pointer word and a this-adjustment. For a virtual function on x86 the pointer
// word holds 1 + the byte offset of its slot in the virtual table. The ABI's Arm
// variant (AArch64, Arm) keeps the pointer word for the plain offset, since
// function addresses may be odd there, and marks a virtual function by bit 0 of
// the adjustment word, which holds twice the adjustment.
template <typename MemberFunction>
size_t VtableSlot(MemberFunction function)
{
    struct {
        uintptr_t ptr;
        ptrdiff_t adjust;
    } representation;
    static_assert(sizeof(function) == sizeof(representation), "Itanium member function pointer");
    std::memcpy(&representation, &function, sizeof(representation));
#if defined(__aarch64__) || defined(__arm__)
    EXPECT_EQ(representation.adjust, 1) << "not a virtual member function of the class itself";
    const uintptr_t offset = representation.ptr;
#elif defined(__x86_64__) || defined(__i386__)
    EXPECT_EQ(representation.ptr % sizeof(void*), 1u) << "not a virtual member function";
    EXPECT_EQ(representation.adjust, 0) << "not a member function of the class itself";
    const uintptr_t offset = representation.ptr - 1;
#else
#error "member-function pointer layout of this architecture unknown"
#endif
    EXPECT_EQ(offset % sizeof(void*), 0u) << "not a slot boundary";
    return offset / sizeof(void*);
}

TEST(UtilsBaseAbi, VirtualOperationsKeepTheHostOrder)
{
    using DataTableManagerPtr = std::shared_ptr<Nimb::Frameworks::DataTableManager>;
    EXPECT_EQ(VtableSlot(static_cast<void (UtilsBase::*)(DataTableManagerPtr)>(&UtilsBase::UpdateMetadata)), 0u);
    EXPECT_EQ(VtableSlot(static_cast<void (UtilsBase::*)(ChiMetadata*)>(&UtilsBase::UpdateMetadata)), 1u);
    EXPECT_EQ(VtableSlot(static_cast<void (UtilsBase::*)(MetaBuffer*)>(&UtilsBase::UpdateMetadata)), 2u);
    EXPECT_EQ(VtableSlot(static_cast<void (UtilsBase::*)(void*, int)>(&UtilsBase::ExecuteCmd)), 3u);
    EXPECT_EQ(VtableSlot(&UtilsBase::InitializeCmd), 4u);
    EXPECT_EQ(VtableSlot(&UtilsBase::GetUtilsName), 5u);
    // Slots 6 and 7 are the complete and deleting destructors.
    EXPECT_EQ(VtableSlot(static_cast<void (UtilsBase::*)(void*, void*&, int)>(&UtilsBase::ExecuteCmd)), 8u);
    EXPECT_EQ(VtableSlot(&UtilsBase::IsSpecificSceneForROICropBound), 9u);
    EXPECT_EQ(VtableSlot(&UtilsBase::IsCurrSceneSpecificAlgorithm), 10u);
}

TEST(UtilsBaseFactory, InvalidCodesGiveEmptyPointerAndOneMessageEach)
{
    for (int code : {5, 0, -1, 7, 1000}) {
        SCOPED_TRACE(code);
        host_standin::LogCapture log;
        EXPECT_EQ(UtilsBaseFactory::CreateUtils(code), nullptr);
        EXPECT_THAT(log.MaskedLines(),
                    testing::ElementsAre(testing::AllOf(
                        testing::Field(&host_standin::LogLine::priority, ANDROID_LOG_ERROR),
                        testing::Field(&host_standin::LogLine::tag, "ISPHVX"),
                        testing::Field(&host_standin::LogLine::text,
                                       "CreateUtils<line>: invalid utilsType = " + std::to_string(code)))));
    }
}

TEST(UtilsBaseFactory, EveryCallCreatesANewObjectWithTheClassName)
{
    struct Row {
        int code;
        const char* name;
    };
    const Row rows[] = {
        // clang-format off
        {1, "JPEGUtils"},
        {2, "FDUtils"},
        {3, "EISUtils"},
        {4, "ImageBufferUtils"},
        {6, "HWLIFEUtils"},
        // clang-format on
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        auto first = UtilsBaseFactory::CreateUtils(row.code);
        auto second = UtilsBaseFactory::CreateUtils(row.code);
        ASSERT_NE(first, nullptr);
        ASSERT_NE(second, nullptr);
        EXPECT_NE(first, second);
        EXPECT_EQ(first->GetUtilsName(), row.name);
    }
}

// The defaults of the interface, seen through a class that overrides nothing.
class PlainUtils : public UtilsBase {};

TEST(UtilsBaseDefaults, DoNothingAndAnswerFalse)
{
    PlainUtils utils;
    EXPECT_EQ(utils.GetUtilsName(), "UtilsBase");
    int marker = 0;
    void* out = &marker;
    utils.ExecuteCmd(nullptr, out, 0);
    EXPECT_EQ(out, &marker);
    utils.ExecuteCmd(nullptr, 0);
    utils.InitializeCmd(nullptr);
    utils.UpdateMetadata(std::shared_ptr<Nimb::Frameworks::DataTableManager>());
    utils.UpdateMetadata(static_cast<ChiMetadata*>(nullptr));
    utils.UpdateMetadata(static_cast<MetaBuffer*>(nullptr));
    EXPECT_FALSE(utils.IsSpecificSceneForROICropBound());
    EXPECT_FALSE(utils.IsCurrSceneSpecificAlgorithm(SceneAlgoEIS));
    EXPECT_FALSE(utils.IsCurrSceneSpecificAlgorithm(SceneAlgoSEFace));
}

}  // namespace
