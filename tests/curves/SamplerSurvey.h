#pragma once

#include <cstdint>
#include <string_view>

namespace curves {

// Takes the survey's text piece by piece, in order.
class SurveySink {
public:
    virtual ~SurveySink() = default;
    virtual void Append(std::string_view text) = 0;
};

// Writes the whole survey of sampled points (see SamplerSurvey.cpp) into the sink. Needs no world:
// it makes its own.
void WriteSamplerSurvey(SurveySink& sink);

// The 64-bit FNV-1a hash of everything appended: the hash of the survey file's bytes.
class SurveyHash : public SurveySink {
public:
    void Append(std::string_view text) override;
    std::uint64_t Value() const { return _value; }

private:
    std::uint64_t _value = 0xcbf29ce484222325ull;
};

} // namespace curves
