// What a download schedule drives.
#pragma once

class iDownloaderInterface {
public:
    virtual ~iDownloaderInterface() = default;
    virtual void AttemptDownload() = 0;
};
