// curves_survey FILE — writes the survey of sampled points (tests/curves/SamplerSurvey.cpp) to FILE and
// prints its hash, the value the survey test pins. Write one before a change to the sampler and one
// after it, and compare them with cmp.
#include <engine/log/Log.h>

#include <tests/curves/SamplerSurvey.h>

#include <cinttypes>
#include <cstdio>

namespace {

class FileSink : public curves::SurveySink {
public:
    explicit FileSink(std::FILE* file) : _file(file) {}
    void Append(std::string_view text) override {
        std::fwrite(text.data(), 1, text.size(), _file);
        _hash.Append(text);
    }
    std::uint64_t Hash() const { return _hash.Value(); }

private:
    std::FILE* _file;
    curves::SurveyHash _hash;
};

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: curves_survey FILE\n");
        return 2;
    }
    std::FILE* file = std::fopen(argv[1], "w");
    if (file == nullptr) {
        std::fprintf(stderr, "error: cannot write %s\n", argv[1]);
        return 1;
    }
    engine::Log::SetConsoleLevel(engine::Log::Level::Warning);
    FileSink sink(file);
    curves::WriteSamplerSurvey(sink);
    if (std::fclose(file) != 0) {
        std::fprintf(stderr, "error: cannot write %s\n", argv[1]);
        return 1;
    }
    std::printf("survey hash 0x%016" PRIx64 "\n", sink.Hash());
    return 0;
}
