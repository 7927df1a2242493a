// The data of the name lists (uNames.h): four arrays of UTF-8 texts in their order.
#pragma once

namespace names_data {

extern const char* const kMaleFirstNames[];
extern const char* const kMalePatronymics[];
extern const char* const kFemaleFirstNames[];
extern const char* const kFemalePatronymics[];
extern const int kMaleFirstNameCount;
extern const int kMalePatronymicCount;
extern const int kFemaleFirstNameCount;
extern const int kFemalePatronymicCount;

} // namespace names_data
