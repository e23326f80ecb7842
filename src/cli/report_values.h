#pragma once
// Values as the reports show them, so that text and JSON agree: what the text
// shows as "<Unknown>" is null in JSON, what it shows as none is an empty list
// (or null for a single value).

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

class OVMemMap;

// A stored code or version ('?' first means unknown): its characters up to the NUL.
std::string StoredText(const char* field, size_t size);
nlohmann::json StoredOrNull(const char* field, size_t size);

// The hardware versions a file accepts: a file that names none leaves them unknown.
std::string HardwareVersionsText(const std::vector<std::string>& versions);
nlohmann::json HardwareVersionsJson(const std::vector<std::string>& versions);

// The two-digit names of the segments an image uses, lowest first.
std::vector<std::string> SegmentNames(const OVMemMap& map);

// "1 record", "2 records".
std::string Counted(long long count, const std::string& noun);
