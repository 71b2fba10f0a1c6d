// Fakes for the OBS link's tests: a scripted OBS client.
import type {
  BatchRequest,
  BatchResults,
  EventTypes,
  ObsClient,
  ObsEventListener,
  ObsEventName,
  OBSRequestTypes,
  OBSResponseTypes,
} from "./client";

type Answer = (data: unknown) => unknown;

export class FakeObsClient implements ObsClient {
  readonly connects: { url: string; password: string; eventSubscriptions: number }[] = [];
  readonly calls: { type: string; data: unknown }[] = [];
  // The request types of each batch, one list per message.
  readonly batches: string[][] = [];
  // The event subscriptions of each Reidentify, in order.
  readonly reidentifies: number[] = [];
  // The events OBS sends now: those of the last connect or Reidentify.
  subscriptions: number | undefined;
  disconnects = 0;
  connected = false;
  // Whether the next connects succeed; an Error fails the attempt with it.
  reachable: true | Error = true;
  // While set, connects wait for it before they finish.
  hold: Promise<void> | undefined;
  // Answers by request type; a missing one fails the request like OBS does.
  readonly answers = new Map<string, Answer>();
  private readonly listeners = new Map<string, Set<(data: unknown) => void>>();

  async connect(url: string, password: string, identification: { eventSubscriptions: number }): Promise<unknown> {
    this.connects.push({ url, password, eventSubscriptions: identification.eventSubscriptions });
    this.subscriptions = identification.eventSubscriptions;
    if (this.connected) this.close();
    await (this.hold ?? Promise.resolve());
    if (this.reachable !== true) {
      // The library closes its socket after a failed attempt.
      this.emit("ConnectionClosed", Object.assign(this.reachable, { code: -1 }));
      throw this.reachable;
    }
    this.connected = true;
    return {};
  }

  async disconnect(): Promise<void> {
    this.disconnects++;
    if (this.connected) this.close();
  }

  async reidentify(identification: { eventSubscriptions: number }): Promise<unknown> {
    this.reidentifies.push(identification.eventSubscriptions);
    if (!this.connected) throw new Error("Not connected");
    this.subscriptions = identification.eventSubscriptions;
    return {};
  }

  async call<K extends keyof OBSRequestTypes>(type: K, data?: OBSRequestTypes[K]): Promise<OBSResponseTypes[K]> {
    this.calls.push({ type, data });
    if (!this.connected) throw new Error("Not connected");
    const answer = this.answers.get(type);
    if (!answer) throw new Error(`no ${type} here`);
    return (await answer(data)) as OBSResponseTypes[K];
  }

  // Answers each request as `call` does, recorded in order like separate calls.
  async callBatch<const R extends readonly BatchRequest[]>(requests: R): Promise<BatchResults<R>> {
    this.batches.push(requests.map((r) => r.requestType));
    const answers = requests.map((r) => this.call(r.requestType, r.requestData as never));
    return (await Promise.allSettled(answers)) as BatchResults<R>;
  }

  on<K extends ObsEventName>(event: K, listener: ObsEventListener<K>): void {
    let set = this.listeners.get(event);
    if (!set) this.listeners.set(event, (set = new Set()));
    set.add(listener as (data: unknown) => void);
  }

  emit<K extends ObsEventName>(event: K, data: EventTypes[K]): void {
    for (const listener of [...(this.listeners.get(event) ?? [])]) listener(data);
  }

  // OBS went away.
  close(): void {
    this.connected = false;
    this.emit("ConnectionClosed", Object.assign(new Error("closed"), { code: 1006 }) as EventTypes["ConnectionClosed"]);
  }

  answer<K extends keyof OBSRequestTypes>(type: K, answer: (data: OBSRequestTypes[K]) => unknown): void {
    this.answers.set(type, answer as Answer);
  }

  callsOf(type: string): unknown[] {
    return this.calls.filter((c) => c.type === type).map((c) => c.data);
  }
}
