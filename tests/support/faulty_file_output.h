#pragma once

#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <system_error>
#include <utility>
#include <vector>

#include "platform/file_output.h"
#include "platform/file_replacement.h"

namespace zentrip::testing {

// The steps of a FileOutput, for naming the one that is to fail.
enum class FileStep { Create, Write, Sync, Commit, None };

inline const char* NameOf(FileStep step) {
    switch (step) {
        case FileStep::Create:
            return "create";
        case FileStep::Write:
            return "write";
        case FileStep::Sync:
            return "sync";
        case FileStep::Commit:
            return "commit";
        case FileStep::None:
            return "none";
    }
    return "?";
}

// The system's file output, except that the step `failing` fails with
// `error` without being done (at its `nth` call, counted from 1). Records
// every step called, Abandon included, by name.
class FaultyFileOutput final : public FileOutput {
  public:
    FaultyFileOutput(FileStep failing, std::error_code error, int nth = 1)
        : failing_(failing), error_(error), nth_(nth) {}

    std::error_code Create(const std::filesystem::path& destination, Replacing replacing) override {
        if (const auto fault = Fault(FileStep::Create)) return fault;
        return real_.Create(destination, replacing);
    }
    std::error_code Write(std::string_view bytes) override {
        if (const auto fault = Fault(FileStep::Write)) return fault;
        return real_.Write(bytes);
    }
    std::error_code Sync() override {
        if (const auto fault = Fault(FileStep::Sync)) return fault;
        return real_.Sync();
    }
    std::error_code Commit() override {
        if (const auto fault = Fault(FileStep::Commit)) return fault;
        return real_.Commit();
    }
    void Abandon() override {
        steps_.push_back("abandon");
        real_.Abandon();
    }

    const std::vector<std::string>& steps() const { return steps_; }

  private:
    std::error_code Fault(FileStep step) {
        steps_.push_back(NameOf(step));
        if (step != failing_ || ++calls_ != nth_) return {};
        return error_;
    }

    FileReplacement real_;
    FileStep failing_;
    std::error_code error_;
    int nth_;
    int calls_ = 0;
    std::vector<std::string> steps_;
};

// The system's output, except that another program puts `theirs` at the
// destination just before the commit: a file appears after the question
// (or replaces the one asked about) while the conversion runs.
class AppearingFileOutput final : public FileOutput {
  public:
    explicit AppearingFileOutput(
        std::string theirs, FileReplacement::Temporary kind = FileReplacement::Temporary::Unnamed)
        : real_(kind), theirs_(std::move(theirs)) {}

    std::error_code Create(const std::filesystem::path& destination, Replacing replacing) override {
        destination_ = destination;
        return real_.Create(destination, replacing);
    }
    std::error_code Write(std::string_view bytes) override { return real_.Write(bytes); }
    std::error_code Sync() override { return real_.Sync(); }
    std::error_code Commit() override {
        std::ofstream(destination_, std::ios::binary | std::ios::trunc) << theirs_;
        return real_.Commit();
    }
    void Abandon() override { real_.Abandon(); }
    std::filesystem::path LeftBehind() const override { return real_.LeftBehind(); }

  private:
    FileReplacement real_;
    std::string theirs_;
    std::filesystem::path destination_;
};

}  // namespace zentrip::testing
