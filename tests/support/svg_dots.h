#pragma once

#include <regex>
#include <string>
#include <vector>

namespace zentrip::testing {

// The texts of the <title>s of the map's dots (circles) in the SVG group of
// class `group`, in order; empty when there is no such group.
inline std::vector<std::string> DotTitles(const std::string& svg, const std::string& group) {
    const std::size_t begin = svg.find("<g class=\"" + group + "\"");
    const std::size_t end = svg.find("</g>", begin);
    if (begin == std::string::npos || end == std::string::npos) return {};
    const std::string part = svg.substr(begin, end - begin);
    const std::regex circle("<circle [^>]*><title>([^<]*)</title></circle>");
    std::vector<std::string> titles;
    for (auto it = std::sregex_iterator(part.begin(), part.end(), circle);
         it != std::sregex_iterator(); ++it)
        titles.push_back((*it)[1]);
    return titles;
}

}  // namespace zentrip::testing
