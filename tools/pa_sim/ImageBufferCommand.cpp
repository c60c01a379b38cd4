/*
 * Runs one image buffer size request. The parser reads three numbers into a command, which gives
 * the registry pointers to copies of them and reports the size that comes back.
 */
#include "tools/pa_sim/ImageBufferCommand.h"

#include <limits>

#include "platform_adapter/utils/image_buffer/ImageBufferUtils.h"

namespace pa_sim {

namespace {

using QxNimb::Platform::Utils::ImageBufferSizeParams;
using QxNimb::Platform::Utils::ImageBufferUtils;
using QxNimb::Platform::Utils::UTILS_TYPE_IMAGE_BUFFER;

class ImageBufferCommand : public SimCommand {
public:
    ImageBufferCommand(uint64_t size, uint32_t reduce, uint32_t keep) : m_size(size), m_reduce(reduce), m_keep(keep) {}

    int UtilityType() const override { return UTILS_TYPE_IMAGE_BUFFER; }

    void Run(CommandContext& context, CommandRecord& record) override
    {
        record.inputs = {{"size", m_size}, {"reduce", m_reduce}, {"keep", m_keep}};
        // Copies, so that the members keep the requested values for the comparison below and for a
        // further run.
        uint64_t size = m_size;
        uint32_t reduce = m_reduce;
        uint32_t keep = m_keep;
        // The order here is reduce, size, keep, while the constructor takes size, reduce, keep.
        // Since reduce and keep have the same type, swapping them would compile unnoticed.
        ImageBufferSizeParams params{&reduce, &size, &keep};
        context.registry.Execute(&params, UTILS_TYPE_IMAGE_BUFFER, ImageBufferUtils::CMD_UPDATE_SIZE, context.key);
        // Only the size counts as an outcome.
        if (size != m_size) {
            record.corrections.push_back({"size", m_size, size});
        }
        record.results = {{"size", size}};
    }

private:
    uint64_t m_size;
    uint32_t m_reduce;
    uint32_t m_keep;
};

}  // namespace

std::unique_ptr<SimCommand> ParseImageBufferCommand(const ScenarioNode& command)
{
    command.AllowOnly({"kind", "size", "reduce", "keep"});
    // Size and reduce are fetched with At, while keep may be left out and is then 0.
    return std::make_unique<ImageBufferCommand>(
        command.At("size").UInt64(),
        static_cast<uint32_t>(command.At("reduce").Int(0, std::numeric_limits<uint32_t>::max())),
        static_cast<uint32_t>(command.IntOr("keep", 0, std::numeric_limits<uint32_t>::max(), 0)));
}

}  // namespace pa_sim
