#include "formats/port_address.h"

#include <array>
#include <cctype>
#include <charconv>
#include <utility>

namespace uhm {
namespace {

struct Scheme {
  std::string_view prefix;
  PortKind kind;
};

// Prefixes must be lower case, because startsWithNoCase folds only the text it compares with them.
constexpr std::array kSchemes = {
    Scheme{"tcp://", PortKind::RawTcp},
    Scheme{"rfc2217://", PortKind::Rfc2217},
    Scheme{"udp://", PortKind::UdpListen},
};

bool startsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    // The cast matters: tolower is undefined for negative values, which a plain char can hold for
    // bytes above 127.
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  }
  return true;
}

PortAddressParse refused(std::string problem) {
  return {std::nullopt, std::move(problem)};
}

// A host name (letters, digits, dots, hyphens, underscores) or an IPv4 or bracketed IPv6 address.
std::string hostProblem(std::string_view host) {
  // An empty result means no problem. An empty host passes too, so the caller decides whether one
  // is allowed.
  if (host.find_first_of(" \t") != std::string_view::npos) return "a host name has no blanks";
  if (host.size() > 253) return "a host name is at most 253 characters";
  // "[]" is too short for this branch and is refused below for its brackets. Inside the brackets
  // only hex digits, colons and dots pass, so a zone suffix such as "%eth0" is refused.
  if (host.size() > 2 && host.front() == '[' && host.back() == ']') {
    for (const char c : host.substr(1, host.size() - 2)) {
      if (!std::isxdigit(static_cast<unsigned char>(c)) && c != ':' && c != '.') {
        return "'" + std::string(host) + "' is not an IPv6 address";
      }
    }
    return {};
  }
  for (const char c : host) {
    if (!std::isalnum(static_cast<unsigned char>(c)) && c != '.' && c != '-' && c != '_') {
      return "'" + std::string(host) + "' is not a host name or address";
    }
  }
  return {};
}

}  // namespace

PortAddressParse parsePortAddress(std::string_view text) {
  const auto schemeEnd = text.find("://");
  if (schemeEnd == std::string_view::npos) {
    if (text.empty()) return refused("no device named");
    PortAddress device;
    device.device = std::string(text);
    return {device, {}};
  }
  const Scheme* scheme = nullptr;
  for (const Scheme& known : kSchemes) {
    if (startsWithNoCase(text, known.prefix)) scheme = &known;
  }
  if (scheme == nullptr) {
    return refused("unknown scheme '" + std::string(text.substr(0, schemeEnd + 3)) +
                   "': use tcp://, rfc2217:// or udp://");
  }
  const std::string_view rest = text.substr(scheme->prefix.size());
  const bool udp = scheme->kind == PortKind::UdpListen;
  const auto colon = rest.rfind(':');
  if (colon == std::string_view::npos) {
    return refused(udp ? "needs :PORT (udp://:10110)" : "needs HOST:PORT");
  }
  const std::string_view host = rest.substr(0, colon);
  const std::string_view portText = rest.substr(colon + 1);
  if (host.empty() && !udp) return refused("needs a host before :PORT");
  if (const std::string problem = hostProblem(host); !problem.empty()) return refused(problem);
  unsigned port = 0;
  const auto [end, error] =
      std::from_chars(portText.data(), portText.data() + portText.size(), port);
  if (portText.empty() || error != std::errc() || end != portText.data() + portText.size()) {
    return refused("'" + std::string(portText) + "' is not a port number");
  }
  if (port < 1 || port > 65535)
    return refused("port " + std::to_string(port) + " is not 1 to 65535");
  PortAddress address;
  address.kind = scheme->kind;
  // An IPv6 address is kept bare ("::1"): the brackets are the URL's, not the address's.
  const bool bracketed = host.size() > 2 && host.front() == '[' && host.back() == ']';
  address.host = std::string(bracketed ? host.substr(1, host.size() - 2) : host);
  address.port = static_cast<std::uint16_t>(port);
  return {address, {}};
}

std::string portAddressText(const PortAddress& address) {
  for (const Scheme& scheme : kSchemes) {
    if (scheme.kind == address.kind) {
      const bool v6 = address.host.find(':') != std::string::npos;
      return std::string(scheme.prefix) + (v6 ? "[" + address.host + "]" : address.host) + ":" +
             std::to_string(address.port);
    }
  }
  return address.device;
}

}  // namespace uhm
