/*
 * Walks the file list in steps of batchSize and gathers tags and failures in one result. A batch
 * that fails is run again as two halves, down to a single file, which is recorded by its index in
 * the whole list. The same deadline goes to each run, so retries use up the same time.
 */
#include "canvas_dev/ctags_batches.hpp"

#include <algorithm>
#include <iterator>

namespace quorvel::canvas_dev {
namespace {

namespace fs = std::filesystem;

class BatchRunner {
public:
    BatchRunner(const std::vector<fs::path>& files, const CtagsOptions& options, CtagsDeadline deadline)
        : files_(files), options_(options), deadline_(deadline) {}

    // Outlines files[first, first + count).
    void run(std::size_t first, std::size_t count) {
        try {
            const std::vector<fs::path> batch(files_.begin() + static_cast<std::ptrdiff_t>(first),
                                              files_.begin() + static_cast<std::ptrdiff_t>(first + count));
            std::vector<boost::json::object> tags = runCtags(batch, options_, deadline_);
            std::move(tags.begin(), tags.end(), std::back_inserter(result_.tags));
        } catch (const CtagsUnavailable&) {
            // Caught first because it derives from CtagsFailed; the handler below would otherwise
            // split the batch over a program that cannot start or a passed deadline.
            throw;
        } catch (const CtagsFailed& e) {
            if (count == 1) return result_.failures.push_back({first, e.what()});
            // A batch of 5 splits into 2 and 3. Running the left half first keeps failures in file
            // order, and the failed run added no tags that could now appear twice.
            const std::size_t half = count / 2;
            run(first, half);
            run(first + half, count - half);
        }
    }

    BatchedTags take() { return std::move(result_); }

private:
    const std::vector<fs::path>& files_;
    const CtagsOptions& options_;
    CtagsDeadline deadline_;
    BatchedTags result_;
};

}  // namespace

BatchedTags ctagsInBatches(const std::vector<fs::path>& files, const CtagsOptions& options, CtagsDeadline deadline,
                           std::size_t batchSize) {
    BatchRunner runner(files, options, deadline);
    // A step of 0 would keep the loop below at the first file for ever.
    batchSize = std::max<std::size_t>(batchSize, 1);
    for (std::size_t first = 0; first < files.size(); first += batchSize)
        runner.run(first, std::min(batchSize, files.size() - first));
    return runner.take();
}

}  // namespace quorvel::canvas_dev
