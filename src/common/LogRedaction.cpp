#include "common/LogRedaction.h"

#include <array>

namespace {

constexpr std::array<std::string_view, 1> SecretFields = {"<appid="};
constexpr std::array<std::string_view, 2> SecretTails = {",BrenloClassic,", "SRCAUTH="};

} // namespace

std::string WithoutSecrets(std::string_view _Text) {
    std::string result(_Text);
    for (const std::string_view field : SecretFields) {
        for (auto start = result.find(field); start != std::string::npos; start = result.find(field, start)) {
            start += field.size();
            const auto end = result.find('>', start);
            result.replace(start, (end == std::string::npos ? result.size() : end) - start, "***");
            start += 3;
        }
    }
    for (const std::string_view marker : SecretTails) {
        const auto start = result.find(marker);
        if (start != std::string::npos) {
            result.erase(start + marker.size());
        }
    }
    return result;
}
