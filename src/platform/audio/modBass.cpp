#include "platform/audio/modBass.h"

#include <utility>

namespace bass {

BOOL BASS_Init(int device, DWORD frequency, DWORD flags, void* window, void* clsid)
{
    return currentAudioLibrary().init(device, frequency, flags, window, clsid);
}

int BASS_ErrorGetCode()
{
    return currentAudioLibrary().errorGetCode();
}

int BASS_GetVolume()
{
    return currentAudioLibrary().getVolume();
}

DWORD BASS_SetConfig(DWORD option, DWORD value)
{
    return currentAudioLibrary().setConfig(option, value);
}

BOOL BASS_Stop()
{
    return currentAudioLibrary().stop();
}

BOOL BASS_Free()
{
    return currentAudioLibrary().free();
}

const char* BASS_CD_GetDriveDescription(DWORD drive)
{
    return currentAudioLibrary().cdGetDriveDescription(drive);
}

int BASS_CD_GetDriveLetter(DWORD drive)
{
    return currentAudioLibrary().cdGetDriveLetter(drive);
}

BOOL BASS_CD_GetInfo(DWORD drive, CdDriveInfo* info)
{
    return currentAudioLibrary().cdGetInfo(drive, info);
}

BOOL BASS_CD_Door(DWORD drive, DWORD action)
{
    return currentAudioLibrary().cdDoor(drive, action);
}

BOOL BASS_CD_DoorIsOpen(DWORD drive)
{
    return currentAudioLibrary().cdDoorIsOpen(drive);
}

BOOL BASS_CD_DoorIsLocked(DWORD drive)
{
    return currentAudioLibrary().cdDoorIsLocked(drive);
}

BOOL BASS_CD_IsReady(DWORD drive)
{
    return currentAudioLibrary().cdIsReady(drive);
}

int BASS_CD_GetTracks(DWORD drive)
{
    return currentAudioLibrary().cdGetTracks(drive);
}

int BASS_CD_GetTrackLength(DWORD drive, DWORD track)
{
    return currentAudioLibrary().cdGetTrackLength(drive, track);
}

const char* BASS_CD_GetID(DWORD drive, DWORD id)
{
    return currentAudioLibrary().cdGetId(drive, id);
}

HSTREAM BASS_CD_StreamCreate(DWORD drive, DWORD track, DWORD flags)
{
    return currentAudioLibrary().cdStreamCreate(drive, track, flags);
}

BOOL BASS_StreamPlay(HSTREAM handle, BOOL flush, DWORD flags)
{
    return currentAudioLibrary().streamPlay(handle, flush, flags);
}

BOOL BASS_ChannelStop(HSTREAM handle)
{
    return currentAudioLibrary().channelStop(handle);
}

BOOL BASS_ChannelPause(HSTREAM handle)
{
    return currentAudioLibrary().channelPause(handle);
}

BOOL BASS_ChannelResume(HSTREAM handle)
{
    return currentAudioLibrary().channelResume(handle);
}

BOOL BASS_StreamFree(HSTREAM handle)
{
    return currentAudioLibrary().streamFree(handle);
}

DWORD BASS_ChannelIsActive(HSTREAM handle)
{
    return currentAudioLibrary().channelIsActive(handle);
}

QWORD BASS_StreamGetLength(HSTREAM handle)
{
    return currentAudioLibrary().streamGetLength(handle);
}

QWORD BASS_ChannelGetPosition(HSTREAM handle)
{
    return currentAudioLibrary().channelGetPosition(handle);
}

BOOL BASS_ChannelSetPosition(HSTREAM handle, QWORD bytes)
{
    return currentAudioLibrary().channelSetPosition(handle, bytes);
}

float BASS_ChannelBytes2Seconds(HSTREAM handle, QWORD bytes)
{
    return currentAudioLibrary().channelBytes2Seconds(handle, bytes);
}

BOOL BASS_ChannelSetAttributes(HSTREAM handle, int frequency, int volume, int pan)
{
    return currentAudioLibrary().channelSetAttributes(handle, frequency, volume, pan);
}

BOOL BASS_ChannelGetAttributes(HSTREAM handle, DWORD* frequency, DWORD* volume, int* pan)
{
    return currentAudioLibrary().channelGetAttributes(handle, frequency, volume, pan);
}

BOOL BASS_ChannelSlideAttributes(HSTREAM handle, int frequency, int volume, int pan, DWORD milliseconds)
{
    return currentAudioLibrary().channelSlideAttributes(handle, frequency, volume, pan, milliseconds);
}

HSYNC BASS_ChannelSetSync(HSTREAM handle, DWORD type, QWORD param, SyncProc routine, DWORD user)
{
    return currentAudioLibrary().channelSetSync(handle, type, param, std::move(routine), user);
}

int BASS_ChannelGetData(HSTREAM handle, void* buffer, DWORD length)
{
    return currentAudioLibrary().channelGetData(handle, buffer, length);
}

BOOL BASS_ChannelGetInfo(HSTREAM handle, ChannelInfo* info)
{
    return currentAudioLibrary().channelGetInfo(handle, info);
}

const DWORD* BASS_WMA_EncodeGetRates(DWORD frequency, DWORD flags)
{
    return currentAudioLibrary().wmaEncodeGetRates(frequency, flags);
}

HWMENCODE BASS_WMA_EncodeOpenFile(DWORD frequency, DWORD flags, DWORD bitrate, const char* file)
{
    return currentAudioLibrary().wmaEncodeOpenFile(frequency, flags, bitrate, file);
}

BOOL BASS_WMA_EncodeSetTag(HWMENCODE encoder, const char* tag, const char* text)
{
    return currentAudioLibrary().wmaEncodeSetTag(encoder, tag, text);
}

BOOL BASS_WMA_EncodeWrite(HWMENCODE encoder, const void* buffer, DWORD length)
{
    return currentAudioLibrary().wmaEncodeWrite(encoder, buffer, length);
}

void BASS_WMA_EncodeClose(HWMENCODE encoder)
{
    return currentAudioLibrary().wmaEncodeClose(encoder);
}

HENCODE BASS_Encode_Start(HSTREAM handle, const EncoderCommand& command, DWORD flags)
{
    return currentAudioLibrary().encodeStart(handle, command, flags);
}

BOOL BASS_Encode_FindProgram(const char* program)
{
    return currentAudioLibrary().encodeFindProgram(program);
}

BOOL BASS_Encode_Stop(HSTREAM handle)
{
    return currentAudioLibrary().encodeStop(handle);
}

WaitHook SetReadWaitHook(WaitHook hook)
{
    return currentAudioLibrary().setWaitHook(std::move(hook));
}

void SetDeviceLostHandler(DeviceLostHandler handler)
{
    currentAudioLibrary().setDeviceLostHandler(std::move(handler));
}

BOOL BASS_CD_GetTOC(DWORD drive, CdToc* toc)
{
    return currentAudioLibrary().cdGetToc(drive, toc);
}

BOOL BASS_CD_SetReadOffset(DWORD drive, int samples)
{
    return currentAudioLibrary().cdSetReadOffset(drive, samples);
}

int BASS_CD_GetReadOffset(DWORD drive)
{
    return currentAudioLibrary().cdGetReadOffset(drive);
}

BOOL BASS_CD_GetDriveIdentity(DWORD drive, CdDriveIdentity* identity)
{
    return currentAudioLibrary().cdGetDriveIdentity(drive, identity);
}

BOOL BASS_ChannelGetReadReport(HSTREAM handle, ReadReport* report)
{
    return currentAudioLibrary().channelGetReadReport(handle, report);
}

int BASS_WMA_EncodeGetFileError()
{
    return currentAudioLibrary().wmaEncodeGetFileError();
}

} // namespace bass
