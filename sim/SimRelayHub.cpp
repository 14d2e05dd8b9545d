/*
 * Holds what the relay's connections share: the modules by SIM identifier, the sessions handed out
 * and the source of challenge seeds. Session ids follow from the number of sessions so far, and
 * random seeds from a generator started with a configured value, so the same order of requests
 * gives the same ids and seeds again.
 */
#include "sim/SimRelayHub.h"

#include <stdexcept>

namespace {

constexpr std::string_view HEX_DIGITS = "0123456789ABCDEF";
constexpr std::uint32_t SESSION_FACTOR = 0x9E3779B1;
constexpr std::string_view SEED_ALPHABET = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ";

void CheckSeed(const std::string& _Seed) {
    // An empty seed passes, because it tells NextSeeds to draw a random one.
    if (!_Seed.empty() && _Seed.size() != TSimRelayHub::SEED_SIZE) {
        throw std::invalid_argument("a relay challenge seed has 8 characters");
    }
}

} // namespace

TSimRelayHub::TSimRelayHub(TRelaySimOptions _Options) : m_Options(std::move(_Options)) {
    CheckSeed(m_Options.FirstSeed);
    CheckSeed(m_Options.SecondSeed);
    m_Random.seed(m_Options.RandomSeed);
}

void TSimRelayHub::AddModule(std::string _SimId, TModuleSimulator& _Module) {
    std::scoped_lock lock(m_ModulesMutex);
    // A second call with the same identifier replaces the earlier module.
    m_Modules[std::move(_SimId)] = &_Module;
}

TModuleSimulator* TSimRelayHub::FindModule(std::string_view _SimId) const {
    std::scoped_lock lock(m_ModulesMutex);
    const auto found = m_Modules.find(_SimId);
    return found == m_Modules.end() ? nullptr : found->second;
}

std::string TSimRelayHub::SessionFor(std::string_view _Requested) {
    std::scoped_lock lock(m_SessionsMutex);
    if (m_Sessions.contains(_Requested)) {
        return std::string(_Requested);
    }
    // An odd factor makes this a one-to-one map of the 32-bit numbers: no id comes twice or is all zeros.
    const std::uint32_t number = static_cast<std::uint32_t>(m_Sessions.size() + 1) * SESSION_FACTOR;
    std::string session;
    // Takes four bits at a time, highest first, so the id has eight digits. The first session is
    // "9E3779B1"; for the second the product wraps at 32 bits and gives "3C6EF362".
    for (int shift = 28; shift >= 0; shift -= 4) {
        session.push_back(HEX_DIGITS[(number >> shift) & 0x0F]);
    }
    m_Sessions.insert(session);
    return session;
}

TSimRelaySeeds TSimRelayHub::NextSeeds() {
    std::scoped_lock lock(m_SessionsMutex);
    TSimRelaySeeds seeds{m_Options.FirstSeed, m_Options.SecondSeed};
    for (std::string* seed : {&seeds.First, &seeds.Second}) {
        // One seed can be fixed alone; the other is then drawn anew for each challenge.
        if (seed->empty()) {
            *seed = MakeSeed();
        }
    }
    return seeds;
}

// Advances m_Random without locking, so the caller must hold m_SessionsMutex.
std::string TSimRelayHub::MakeSeed() {
    std::uniform_int_distribution<std::size_t> pick(0, SEED_ALPHABET.size() - 1);
    std::string seed;
    for (std::size_t i = 0; i < SEED_SIZE; ++i) {
        seed.push_back(SEED_ALPHABET[pick(m_Random)]);
    }
    return seed;
}
