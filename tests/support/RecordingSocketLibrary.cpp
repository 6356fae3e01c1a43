#include "RecordingSocketLibrary.h"

#include "BlockSocket.h"

#include <algorithm>
#include <cstring>

namespace {

TRecordingSocketLibrary* ActiveRecord = nullptr;

} // namespace

// Passes every call to the real library and notes in the active record what was asked.
class TRecorder final : public TSocketLibrary {
public:
    TRecorder(std::unique_ptr<TSocketLibrary> real, TRecordingSocketLibrary& record)
        : FReal(std::move(real)), FRecord(record)
    {
    }

    THandle OpenSocket(TSocketAddress::TFamily family, int type, int protocol) override
    {
        return Real().OpenSocket(family, type, protocol);
    }
    void CloseSocket(THandle socket) override { Real().CloseSocket(socket); }
    std::optional<std::string> ProtocolName(int number) override { return Real().ProtocolName(number); }
    std::optional<std::uint16_t> ServicePort(const std::string& service, const std::string& protocol) override
    {
        return Real().ServicePort(service, protocol);
    }
    std::optional<std::uint32_t> ParseAddress(const std::string& text) override { return Real().ParseAddress(text); }
    std::optional<std::uint32_t> LookUpHost(const std::string& name) override { return Real().LookUpHost(name); }
    std::optional<TSocketAddress> ParseIPv6Address(const std::string& text) override
    {
        return Real().ParseIPv6Address(text);
    }
    std::vector<TSocketAddress> LookUpAddresses(const std::string& name) override
    {
        return Real().LookUpAddresses(name);
    }

    bool Connect(THandle socket, const TSocketAddress& address, std::uint16_t port) override
    {
        FRecord.Connects.push_back({address, port});
        return Real().Connect(socket, address, port);
    }

    int Send(THandle socket, const void* data, int count) override
    {
        FRecord.Sends.push_back(count);
        FRecord.WaitsBeforeLastSend = FRecord.Waits.size();
        if (!FRecord.FFakeSent)
            return Real().Send(socket, data, count);
        FFakeError = FRecord.FFakeError;
        return *FRecord.FFakeSent;
    }

    int WaitReadable(THandle socket, int timeoutMs) override
    {
        FRecord.Waits.push_back(timeoutMs);
        if (timeoutMs == 0 && std::chrono::steady_clock::now() < FRecord.FFloodEnd) {
            FStrayWaiting = true;
            return 1;
        }
        return Real().WaitReadable(socket, timeoutMs);
    }

    int Receive(THandle socket, void* buffer, int count) override
    {
        if (!FStrayWaiting)
            return Real().Receive(socket, buffer, count);
        FStrayWaiting = false;
        ++FRecord.FloodReceived;
        const int delivered = std::min(count, 48);
        std::memset(buffer, 0, static_cast<std::size_t>(delivered));
        return delivered;
    }

    int LastError() const override { return FFakeError ? *FFakeError : FReal->LastError(); }

private:
    // Any call that reaches the real library makes its error the one to report again.
    TSocketLibrary& Real()
    {
        FFakeError.reset();
        return *FReal;
    }

    std::unique_ptr<TSocketLibrary> FReal;
    TRecordingSocketLibrary& FRecord;
    std::optional<int> FFakeError;
    bool FStrayWaiting = false;
};

TRecordingSocketLibrary::TRecordingSocketLibrary() : FPrevious(SetSocketLibraryLoader(&Load))
{
    ActiveRecord = this;
}

TRecordingSocketLibrary::~TRecordingSocketLibrary()
{
    SetSocketLibraryLoader(FPrevious);
    ActiveRecord = nullptr;
}

void TRecordingSocketLibrary::FloodWaitsForNoTime(std::chrono::milliseconds length)
{
    FFloodEnd = std::chrono::steady_clock::now() + length;
}

void TRecordingSocketLibrary::FakeSends(int sent, int error)
{
    FFakeSent = sent;
    FFakeError = error;
}

std::unique_ptr<TSocketLibrary> TRecordingSocketLibrary::Load()
{
    auto real = LoadSocketLibrary();
    if (!real)
        return nullptr;
    return std::make_unique<TRecorder>(std::move(real), *ActiveRecord);
}
